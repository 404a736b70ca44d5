#include "symbol_loading.h"

#include <string_view>

#include "../frontend/program_paths.h"
#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../platform/textcopy.h"
#include "../platform/warnings.h"
#include "linker_map_reader.h"
#include "plain_list_reader.h"
#include "symbol_ini_reader.h"

int symbols_init() {
  core_symboltable = symbols_makefile(nullptr);
  return symbols_loadlisted(core_symboltable, IniFile, text_view(exepath));
}

int symbols_loadlisted(SymbolFile* file, IniStore& store, std::string_view directory) {
  std::uint32_t num = INI_GetNValue(store, "symbols", "num");
  for (std::uint32_t i = 0; i < num; ++i) {
    char slot[1][INI_TEXTSIZE];
    if (INI_GetListEntry(store, "symbols", i, slot, 1) != 0) break;
    std::string_view name = text_view(slot[0]);
    if (directory.size() + name.size() >= static_cast<std::size_t>(SYMBOLS_PATHSIZE)) {
      platform_warning("warning: symbol file path too long: %.*s%s\n",
                       static_cast<int>(directory.size()), directory.data(), slot[0]);
      continue;
    }
    char path[SYMBOLS_PATHSIZE];
    text_copy(path, directory);
    text_append(path, name);
    symbols_loadsymfile(file, path);
  }
  return 0;
}

int symbols_deinit() { return 0; }

int symbols_loadsymfile(SymbolFile* file, const char* path) {
  symbols_readsymfile(file, path, symbols_guessfiletype(path));
  return 0;
}

int symbols_guessfiletype(const char* path) {
  std::string_view text(path);
  std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0) dot = 0;
  // Without a dot the text is taken from index 1, so "xmap" gives "map". The size test covers the
  // empty path, where substr(1) would throw.
  std::string_view extension = dot + 1 <= text.size() ? text.substr(dot + 1, 3) : "";
  if (extension == "ini") return SYMFILE_INI;
  if (extension == "map") return SYMFILE_PLAINLIST;
  return SYMFILE_INI;
}

int symbols_readsymfile(SymbolFile* file, const char* path, int type) {
  switch (type) {
    case SYMFILE_INI:
      sym_ini_readfile(file, path);
      break;
    case SYMFILE_LINKERMAP:
      sym_katanamap_readfile(file, path);
      break;
    case SYMFILE_PLAINLIST:
      sym_vemo_readfile(file, path);
      break;
    default:
      break;
  }
  return 0;
}
