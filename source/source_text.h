// Assembler source between text files and the source store.
//
// readAscii reads a text file line by line into the store, through the line
// parser; writeAscii writes the store back as text with label, mnemonic,
// operand and comment in fixed columns, which the five column formatters
// produce. Both leave their message in myStatus: "entering ascii-file:",
// "error reading file:", "too many lines in ascii-file:", "writing
// ascii-file:" or "error writing file:", each directly followed by the path
// (cut to 83 characters in all). Neither prints anything.
//
// The written text is made for reading by people: its labels carry a colon
// and undocumented mnemonics asterisks, so reading it back does not give the
// same records.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest text a column formatter returns: 256 characters and a terminator.
constexpr std::size_t FORMAT_TEXTSIZE = 257;

// The widths writeAscii gives the column formatters.
constexpr int WRITE_LABELWIDTH = 15;
constexpr int WRITE_MNEMONICWIDTH = 5;
constexpr int WRITE_OPERANDWIDTH = 20;
constexpr int WRITE_COMMENTWIDTH = 20;
constexpr int WRITE_COMMENTLINEWIDTH = 80;  // a line that is all comment

// Reads the file at `path` (binary; a line feed ends a line, every character
// that is not graphic, 33 to 126, becomes a space; only the first 256
// characters of a line count, the rest up to its line feed is dropped; a read
// error ends the file there, the lines before it stay, and myStatus then says
// "error reading file:" and the path). Each line is trimmed, opened with editorInsertLine
// after the line before and filled by parseMakeLine; currentLine is left at
// the last line filled. Whatever follows the last line feed is a line too, so
// an empty file gives one blank line.
// Returns the number of the last line inserted, or n itself when the file
// cannot be opened (anything but a regular file counts as such: a directory,
// a FIFO, a device) or n is no line of the store
// (0 to lastLine): then myStatus is "error reading file:" and the path, and
// the store is not touched. When the store fills up (line 65535 in use),
// reading stops before the line that does not fit, every line already in the
// store stays, and myStatus says "too many lines in ascii-file:" and the path.
std::int32_t readAscii(const char* path, std::int32_t n);

// Writes lines 0 to lastLine of the store to `path`, each ended by "\n":
//   - a comment line: makeCOMMENT(j, WRITE_COMMENTLINEWIDTH);
//   - a blank line: nothing but the line end;
//   - a separator line: ';' and 72 '-';
//   - every other line: label, mnemonic (lower case), operand and comment
//     columns, makeLABEL(j, WRITE_LABELWIDTH) for KIND_ASSIGN and
//     makeLABEL2(j, WRITE_LABELWIDTH) otherwise,
//     makeOPCODE(j, WRITE_MNEMONICWIDTH), makeARG(j, WRITE_OPERANDWIDTH) and
//     makeCOMMENT(j, WRITE_COMMENTWIDTH), joined by single spaces.
// The fill string is " " while it writes and the caller's again afterwards.
// The text goes to a new file beside the target, which then replaces it, so a
// failing write leaves the former file as it was. A symbolic link is written
// through to the file it names; a replaced file keeps its permissions (and
// its owner where the system allows), a new one gets those the umask gives.
// Returns 0 when the file was written; -1, with "error writing file:" and the
// path in myStatus, when it cannot be created, when the path names something
// other than a regular file (a directory, a FIFO, a device), or when a write or the
// close fails.
int writeAscii(const char* path);

// Column formatters. Each returns a text that stays valid until the next call
// of the same formatter, padded with one fill string of myEditor for every
// character by which it falls short of the width w, and cut to 256
// characters. A line number j outside the store gives an empty text.

// The label (not cut when longer than w), then padding to w.
const char* makeLABEL(std::int32_t j, int w);
// " " for an empty label, else the label and a colon; padding counts the
// label without its colon, so a label shorter than w gives w + 1 characters.
const char* makeLABEL2(std::int32_t j, int w);
// The mnemonic column, right-aligned in w: the mnemonic of an opcode ("*" in
// front when undocumented, "**" when a jam code), nothing for KIND_LABEL, "*="
// for KIND_ORIGIN, "=" for KIND_ASSIGN, else "." and the pseudo-op name.
const char* makeOPCODE(std::int32_t j, int w);
// The operand with the decoration of the opcode's mode ("A" alone for the
// accumulator, nothing when implied), the stored operand for the line kinds
// that carry one, else nothing; then padding to w.
const char* makeARG(std::int32_t j, int w);
// The comment, cut to w characters or padded to w.
const char* makeCOMMENT(std::int32_t j, int w);
