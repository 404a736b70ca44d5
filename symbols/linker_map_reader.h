// Linker maps of the H Series Linkage Editor: the externally defined symbols
// list, read into a SymbolFile.
//
// The map's first line carries "H SERIES LINKAGE EDITOR". Each page of the
// list begins with a header (any lines up to one containing "LINKAGE EDITOR
// EXTERNALLY DEFINED SYMBOLS LIST", any lines up to one containing "SYMBOL
// NAME", then one more line), followed by symbol lines up to a line that
// begins with a form feed (the next page; its own header is searched from the
// rest of that line on) or the end of the file. A symbol line holds the name
// from its first column up to the first blank (a tab does not end it) and
// H'<hex> after it; a name that fills its line takes the H' from the next
// line. Each entry adds a Symbol: tag 0, comment "[auto]", type 0.
//
// The map reader takes every line whole, from its first byte, and accepts LF,
// CR LF and CR line ends. A line longer than 256 characters keeps its first
// 256; the rest of it is dropped. A file that ends inside a line (after its
// last line end) is malformed.
#pragma once

#include <cstdio>

#include "symbol_store.h"

// The line reader shared with the plain-list format, byte for byte the same
// as vemo_symtab_read_line: drops one byte, then stores at most `maxcount`
// bytes (no NUL) up to a CR or LF. 0 for an empty line and at the end of the
// file (std::feof tells them apart). A file that ends inside a line prints
// "error in MAP file!\n" on standard error and ends the program, leaving
// `file` open for its owner.
int symtab_read_line(std::FILE* file, char* line, int maxcount);

// Skips a page header of the symbols list, reading whole lines. 0 when the
// header and the line after "SYMBOL NAME" were read, -1 when the file ended
// first. A file that ends inside a line ends the program as symtab_read_line
// does.
int symtab_read_page(std::FILE* file);

// Loads the symbols list of the map at `path` into `file`. Prints "reading
// mapfile %s... " and "(katana)\n" on standard output once open. 0 after
// reading (the end of the file inside a page header ends the reading
// normally); -1, with nothing printed, when the file cannot be opened (a
// directory, a FIFO or a device cannot).
// A first line without the editor's name prints "Not a Katana MAP file!\n",
// an entry without H' and a number, or a file that ends inside a line,
// "error in MAP file!\n" on standard error, and the program ends; the
// symbols read before stay added. A read that fails ends it the same way
// with "error reading MAP file!\n".
int sym_katanamap_readfile(SymbolFile* file, const char* path);
