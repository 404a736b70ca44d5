// Test helper: the records of a SymbolFile as lines of text, oldest first,
// so a test can compare a whole store at once.
//
//   "0x00000801 0 basic_start|BASIC start line 0x2"          a Symbol
//   "0x00000400-0x000007e7 0 screen|screen memory 0x4"      a DataZone
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "symbol_store.h"

inline std::string listing_text(const char* text) { return text != nullptr ? text : "(null)"; }

inline std::vector<std::string> list_symbols(const SymbolFile* file) {
  std::vector<std::string> lines;
  const Symbol* oldest = file->symbols;
  while (oldest != nullptr && oldest->prev != nullptr) oldest = oldest->prev;
  for (const Symbol* s = oldest; s != nullptr; s = s->next) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "0x%08lx %lu ", static_cast<unsigned long>(s->address),
                  static_cast<unsigned long>(s->tag));
    char type[16];
    std::snprintf(type, sizeof type, " 0x%lx", static_cast<unsigned long>(s->type));
    lines.push_back(numbers + listing_text(s->name) + "|" + listing_text(s->comment) + type);
  }
  return lines;
}

inline std::vector<std::string> list_zones(const SymbolFile* file) {
  std::vector<std::string> lines;
  const DataZone* oldest = file->zones;
  while (oldest != nullptr && oldest->prev != nullptr) oldest = oldest->prev;
  for (const DataZone* z = oldest; z != nullptr; z = z->next) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "0x%08lx-0x%08lx %lu ",
                  static_cast<unsigned long>(z->start), static_cast<unsigned long>(z->end),
                  static_cast<unsigned long>(z->tag));
    char type[16];
    std::snprintf(type, sizeof type, " 0x%lx", static_cast<unsigned long>(z->type));
    lines.push_back(numbers + listing_text(z->name) + "|" + listing_text(z->comment) + type);
  }
  return lines;
}

// Owns a root SymbolFile for one test.
struct ScopedSymbolFile {
  SymbolFile* file = symbols_makefile(nullptr);
  ScopedSymbolFile() = default;
  ScopedSymbolFile(const ScopedSymbolFile&) = delete;
  ScopedSymbolFile& operator=(const ScopedSymbolFile&) = delete;
  ~ScopedSymbolFile() { symbols_releasefile(file); }
};
