// INI-format symbol files: four sections of numbered lists,
//
//   [labels]     n<i>=tag,address,name,comment        Symbol, SYM_LABEL
//   [registers]  n<i>=tag,address,name,comment        Symbol, SYM_REGISTER
//   [datazones]  n<i>=tag,start,end,name,comment      DataZone, SYM_ZONE
//   [syscalls]   n<i>=number,address,name,comment,x   Symbol, SYM_SYSCALL,
//                                                     tag = number
//
// each with "num" entries n0, n1, ... Numbers take a base prefix (0x, leading
// 0) and read as unsigned 32-bit values; "$0801" reads 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "../inifile2/inifile2.h"
#include "symbol_store.h"

// Reads the INI-format symbol file at `path` (INI_WalkLists, its values released
// before it returns) and adds its labels, registers, zones and system calls
// to `file`, in that order of sections, each list in index order up to its
// first missing key. -1, adding nothing, when the INI reader cannot read the
// file (it has printed its warning); 0 otherwise. A missing section ends the
// program with the INI reader's section error, after the sections before it
// were added.
int sym_ini_readfile(SymbolFile* file, const char* path);
