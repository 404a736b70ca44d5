#include "redod/symbols/symbol_ini_reader.h"

#include <cstdio>
#include <string>

#include "redod/platform/numbers.h"

namespace {
// Holds the symbol file read last, apart from the configuration store.
IniStore symbol_ini{};

enum class ListKind { kSymbol, kZone };

struct ListSection {
  const char* name;
  ListKind kind;
  int elements;
  std::uint32_t type;
};

// The order in which the sections are added decides which record wins a
// lookup at a shared address: system calls over registers over labels.
constexpr ListSection kSections[] = {
    {"labels", ListKind::kSymbol, 4, SYM_LABEL},
    {"registers", ListKind::kSymbol, 4, SYM_REGISTER},
    {"datazones", ListKind::kZone, 5, SYM_ZONE},
    {"syscalls", ListKind::kSymbol, 5, SYM_SYSCALL},
};
}  // namespace

int sym_ini_readfile(SymbolFile* file, const char* path) {
  if (INI_ReadFile(path, symbol_ini) != 0) return -1;
  for (const ListSection& section : kSections) {
    std::uint32_t num = INI_GetNValue(symbol_ini, section.name, "num");
    for (std::uint32_t i = 0; i < num; ++i) {
      char e[5][INI_TEXTSIZE];
      if (INI_GetListEntry(symbol_ini, section.name, i, e, section.elements) != 0) break;
      std::uint32_t tag = strtoul32(e[0]);
      std::uint32_t address = strtoul32(e[1]);
      if (section.kind == ListKind::kZone) {
        symbols_addzone(file, address, strtoul32(e[2]), tag, e[3], e[4], section.type);
      } else {
        symbols_addsym(file, address, tag, e[2], e[3], section.type);
      }
    }
  }
  return 0;
}
