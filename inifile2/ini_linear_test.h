// The INI store's lookups as walks of its lists from their heads, the way the
// store answered before it kept tables: the oracle that the unit tests and
// the INI fuzz target hold the tables to.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "inifile2.h"

// Whether a stored name or key is exactly `text`, looking no further into
// the field than `text` reaches.
inline bool ini_linear_equals(const char (&field)[INI_TEXTSIZE], std::string_view text) {
  return text.size() < INI_TEXTSIZE && std::memcmp(field, text.data(), text.size()) == 0 &&
         field[text.size()] == '\0';
}

inline IniSection* ini_linear_findsection(const IniStore& store, std::string_view name) {
  for (IniSection* s = store.sections; s != nullptr; s = s->next) {
    if (ini_linear_equals(s->name, name)) return s;
  }
  return nullptr;
}

inline IniItem* ini_linear_finditem(const IniSection* section, std::string_view key) {
  if (section == nullptr) return nullptr;
  for (IniItem* i = section->items; i != nullptr; i = i->next) {
    if (ini_linear_equals(i->key, key)) return i;
  }
  return nullptr;
}

// Names to look up beside the stored one: cut, extended, with NUL bytes
// inside and behind, and longer than any field.
inline std::vector<std::string> ini_linear_variants(std::string_view name) {
  std::string text(name);
  std::vector<std::string> out = {text,
                                  text + "x",
                                  text + std::string(1, '\0'),
                                  text + std::string("\0y", 2),
                                  std::string(1, '\0') + text,
                                  text + std::string(INI_TEXTSIZE, 'z')};
  if (!text.empty()) {
    out.push_back(text.substr(0, text.size() - 1));
    out.push_back(text.substr(1));
    std::string upper = text;
    upper[0] = static_cast<char>(upper[0] ^ 0x20);
    out.push_back(upper);
  }
  return out;
}

// The lines of `text` (split at line feeds), as names to probe with.
inline std::vector<std::string> ini_linear_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// Compares the store's answers with the walks for every stored section name
// and key, their variants, and each of `probes` (as a section name and as a
// key in every section). True when all agree.
inline bool ini_linear_agrees(IniStore& store, const std::vector<std::string>& probes = {}) {
  std::vector<std::string> sections = probes;
  for (const IniSection* s = store.sections; s != nullptr; s = s->next) {
    for (std::string& v : ini_linear_variants(s->name)) sections.push_back(std::move(v));
  }
  for (const std::string& name : sections) {
    if (INI_FindSection(store, name) != ini_linear_findsection(store, name)) return false;
  }
  for (IniSection* s = store.sections; s != nullptr; s = s->next) {
    std::vector<std::string> keys = probes;
    for (const IniItem* i = s->items; i != nullptr; i = i->next) {
      for (std::string& v : ini_linear_variants(i->key)) keys.push_back(std::move(v));
    }
    for (const std::string& key : keys) {
      if (INI_FindItem(store, s, key) != ini_linear_finditem(s, key)) return false;
    }
  }
  return true;
}
