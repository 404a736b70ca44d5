// The assembler's reader of source text: whole files of any length and any
// number of lines, split at LF, CR LF or CR, and the block structure of
// their lines (.rept/.for ... .next, .if ... .elsif/.else ... .endif,
// .macro ... .endm) found without assembling them.
#pragma once

#include <string>
#include <string_view>

#include "asm_state.h"

// Reads the file at `path` into a new entry of state.files named `name` in
// diagnostics, or finds the entry already read from that path. Returns its
// index, or -1 with the system's reason in `problem` when it cannot be read
// (a directory, device or FIFO included).
int asm_readfile(AsmState& state, const std::string& path, const std::string& name, bool withLines,
                 std::string* problem);

// The first file read that came short of its length while it was read (it
// shrank meanwhile, and its lost part read as zeros), or nullptr. A caller
// that used the assembly looks after it, and refuses the result.
const AsmFile* asm_fileshrank(const AsmState& state);

// Adds a file of `text` to state.files (with its lines when `withLines`)
// and returns its index.
int asm_addfile(AsmState& state, const std::string& path, const std::string& name, std::string text,
                bool withLines);

// Splits `text` (which must outlive `seq`) into the lines of `seq`, each
// located in file `file`, and finds their blocks.
void asm_splitlines(AsmSeq& seq, std::string_view text, int file);

// Finds the block keyword of every line of `seq` and links openers, branches
// and closers. A closer that does not fit the open block is left unlinked.
void asm_findblocks(AsmSeq& seq);

// The line up to its comment: a ';' outside double quotes ends it.
std::string_view asm_code(std::string_view line);

// The same for a line of a sequence whose blocks were found.
inline std::string_view asm_linecode(const AsmLine& line) { return line.text.substr(0, line.code); }
