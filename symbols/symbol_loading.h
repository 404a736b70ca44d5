// Loading symbol files: the start-up load of every file that the
// configuration's "symbols" section lists, and the choice of reader.
//
//   [symbols]
//   num=2
//   n0=c64.ini        INI-format symbol file
//   n1=demo.map       plain symbol list
//
// Each name (the first comma-separated element, leading white space skipped)
// is taken relative to the program's directory. Every file goes into the one root
// SymbolFile, core_symboltable; a file loaded later wins where two name the
// same address.
#pragma once

#include <string_view>

#include "../inifile2/inifile2.h"
#include "symbol_store.h"

// Symbol-file types; any other number reads nothing.
constexpr int SYMFILE_INI = 1;
constexpr int SYMFILE_LINKERMAP = 5;  // never guessed; only passed on purpose
constexpr int SYMFILE_PLAINLIST = 6;

// Longest joined path (exepath and the configured name) that is loaded; a
// longer one is refused rather than cut into the name of another file.
constexpr int SYMBOLS_PATHSIZE = 132;

// Creates core_symboltable (a root named "default") and loads into it what
// symbols_loadlisted loads from the program's configuration IniFile and
// directory exepath. Call once, after the configuration was read. Returns 0.
int symbols_init();
// Loads into `file` each file of the "symbols" list of `store`, in index
// order, each name taken relative to `directory` (joined as they stand:
// `directory` ends in its separator or is empty). The list ends at its
// first missing key, with INI_GetListEntry's warning. A joined path of
// more than 131 characters is passed over with
// "warning: symbol file path too long: %s\n" (the whole joined path) on
// standard output. A store without a "symbols" section ends the program
// with the INI store's section error. Returns 0.
int symbols_loadlisted(SymbolFile* file, IniStore& store, std::string_view directory);
// The counterpart of symbols_init; releases nothing. Returns 0.
int symbols_deinit();

// Loads `path` into `file` with the reader that symbols_guessfiletype picks.
// Returns 0 whatever the reader made of it.
int symbols_loadsymfile(SymbolFile* file, const char* path);

// The type for `path` by its extension, the (at most three) characters after
// the last '.' at position 1 or later (position 0 when there is none):
// exactly "map" gives SYMFILE_PLAINLIST, anything else SYMFILE_INI. Case
// counts, so GAME.MAP is an INI-format file and game.mapx a plain list.
int symbols_guessfiletype(const char* path);

// Reads `path` into `file` with the reader of `type`: SYMFILE_INI,
// SYMFILE_LINKERMAP or SYMFILE_PLAINLIST; another type reads nothing.
// Returns 0 whatever the reader returned.
int symbols_readsymfile(SymbolFile* file, const char* path, int type);
