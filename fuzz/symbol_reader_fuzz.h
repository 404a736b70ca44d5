// The common course of the symbol-file fuzz targets: arbitrary bytes read by
// one reader into a fresh SymbolFile, every loaded record looked up again,
// and the file released.
#pragma once

#include "../symbols/symbol_store.h"
#include "fuzz_support.h"

using SymbolReader = int (*)(SymbolFile* file, const char* path);

// Every record must be found again and named within a small buffer.
inline void fuzz_look_up_all(SymbolFile* file) {
  char text[8];
  for (Symbol* s = file->symbols; s != nullptr; s = s->prev) {
    if (symbol_lookupsymbol(file, s->address, s->tag) == nullptr) __builtin_trap();
    symbol_addr2symstr(file, s->address, s->tag, text, sizeof text);
    symbol_addr2comment(file, s->address, 0, text, sizeof text);
    symbol_lookupsyscall(file, s->tag);
  }
  for (DataZone* z = file->zones; z != nullptr; z = z->prev) {
    if (z->start <= z->end && symbol_lookupzone(file, z->end, z->tag) == nullptr) __builtin_trap();
    symbol_addr2symstr(file, z->start, 0, text, sizeof text);
  }
}

inline int fuzz_symbol_reader(const char* name, SymbolReader reader, const std::uint8_t* data,
                              std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  const std::string path = fuzz_scratch_file(name, data, size);
  if (path.empty()) return 0;
  SymbolFile* symbols = symbols_makefile(nullptr);
  try {
    reader(symbols, path.c_str());
  } catch (const FuzzExit&) {
  }
  fuzz_look_up_all(symbols);
  symbols_releasefile(symbols);
  return 0;
}
