// Plain symbol lists: one entry a line, an address in columns 1 to 10, a type
// character in column 11 and a name or an end address from column 12 on.
//
//   # symbols of the demo          (the file's first byte is never read)
//   0x00000801=basic_start         label, type SYM_LABEL, comment "[auto]"
//   0x00000400l0x000007e7          zone "[auto]", comment "[autozone]"
//   0xffffffff                     end of the list
//
// "l", "u" and "w" add zones (types 0x2104, 0x204, 0x4104); any other type
// character, a line shorter than 11 characters, an empty line and a "#" line
// add nothing. The list ends after the line whose address reads 0xFFFFFFFF.
#pragma once

#include <cstdio>

#include "symbol_store.h"

// Reads one line: first consumes and drops one byte (the LF of the previous
// line's CR LF, or the file's first byte), then stores at most `maxcount`
// bytes into `line` up to a CR or LF, which is consumed and not stored. No
// NUL is written: the caller terminates the text after the count, so `line`
// must hold `maxcount` bytes (plus the caller's terminator).
// Returns the count of bytes stored; `maxcount` when the line is longer (its
// rest is read by the next call, after that call's own one-byte skip). 0 for
// an empty line and at the end of the file, where `line` is left untouched
// and std::feof(file) tells the two apart. A file that ends inside a line
// prints "error in MAP file!\n" on standard error and ends the program.
int vemo_symtab_read_line(std::FILE* file, char* line, int maxcount);

// Loads the plain list at `path` into `file`. Prints "reading mapfile %s... "
// and "(simple)\n" on standard output once open. 0 after reading; -1, with
// nothing printed, when the file cannot be opened (a directory, a FIFO or a
// device cannot).
// Malformed input ends the program through vemo_symtab_read_line, keeping the
// entries added before it; a read that fails prints "error reading MAP
// file!\n" on standard error and ends it the same way.
int sym_vemo_readfile(SymbolFile* file, const char* path);
