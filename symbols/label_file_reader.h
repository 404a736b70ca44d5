// Label files: the address list that assemblers and linkers write for
// monitors and emulators, one label a line:
//
//   al C:0810 .loop          64tass --vice-labels, ACME --vicelabels
//   al 00080D .start         ld65 -Ln
//
// A label line is "al", blanks, an address of 1 to 8 hexadecimal digits in
// either case (with an optional "C:" or "c:" in front), blanks, a full stop
// and the name: every character up to the end of the line, save trailing
// blanks, printable and not blank; a name may hold ':'. Blanks are spaces and
// tabs; blanks may also stand in front of "al". Lines end with LF, CR LF or
// CR alone and may be of any length. Blank lines (nothing or only blanks) are
// skipped; every other line is not a label and is counted as skipped.
#pragma once

#include "symbol_store.h"

// Appends every label of the file at `path` to `file`, in file order, as a
// Symbol of type SYM_LABEL with tag 0, the name without its full stop and an
// empty comment. Returns the number of labels read and sets *skipped (when
// not null) to the number of lines that were neither labels nor blank.
// Returns -1, appending nothing and with *skipped 0, when the file cannot be
// opened; it is opened through platform_fopen_read, so a directory or device
// counts as such. Returns -2 when a read fails (errno tells why): the labels
// before the failure are then appended, and *skipped is 0. Prints nothing;
// malformed lines never end the program.
int labels_readfile(const char* path, SymbolFile* file, int* skipped);
