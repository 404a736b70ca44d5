// Arbitrary bytes as an INI file, read into a store that already holds the
// previous input's file. Checked: the store's invariants, every lookup's
// result against what the store holds (a split of the value written out
// here), numbered lists walked with INI_GetListEntry at slot counts 0, 1,
// negative and large, a read that fails leaving the store as it was, and the
// file read as values (INI_ReadValues) answering as the store.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../inifile2/ini_linear_test.h"
#include "../inifile2/inifile2.h"
#include "../platform/numbers.h"
#include "fuzz_support.h"

namespace {

std::string_view stored(const char (&field)[INI_TEXTSIZE]) {
  FUZZ_CHECK(std::memchr(field, '\0', INI_TEXTSIZE) != nullptr);  // terminated inside
  return field;
}

// No two sections share a name and none is empty; within a section no two
// entries share a key and none is empty; every entry line counts, the
// dropped ones included.
void check_invariants(IniStore& store) {
  std::int32_t items = 0;
  for (IniSection* s = store.sections; s != nullptr; s = s->next) {
    FUZZ_CHECK(!stored(s->name).empty());
    for (IniSection* t = s->next; t != nullptr; t = t->next)
      FUZZ_CHECK(stored(s->name) != stored(t->name));
    FUZZ_CHECK(INI_FindSection(store, stored(s->name)) == s);
    for (IniItem* i = s->items; i != nullptr; i = i->next) {
      ++items;
      FUZZ_CHECK(!stored(i->key).empty());
      stored(i->value);
      for (IniItem* j = i->next; j != nullptr; j = j->next)
        FUZZ_CHECK(stored(i->key) != stored(j->key));
      FUZZ_CHECK(INI_FindItem(store, s, stored(i->key)) == i);
    }
  }
  FUZZ_CHECK(items <= store.entrycount);
}

// The elements INI_GetSArray makes of `value`: cut at each ',', each with
// the bytes before it that are not graphic (33 to 126) skipped.
std::vector<std::string> split(std::string_view value, int maxcount) {
  std::vector<std::string> elements;
  std::size_t pos = 0;
  while (pos < value.size() && static_cast<int>(elements.size()) < maxcount) {
    while (pos < value.size() && (value[pos] < 33 || value[pos] > 126)) ++pos;
    std::size_t comma = value.find(',', pos);
    if (comma == std::string_view::npos) comma = value.size();
    elements.emplace_back(value.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return elements;
}

constexpr int kSlots = 64;
char slots[kSlots + 1][INI_TEXTSIZE];

void fill_slots(char c) {
  for (auto& slot : slots) {
    std::memset(slot, c, INI_TEXTSIZE - 1);
    slot[INI_TEXTSIZE - 1] = '\0';
  }
}

// Slots 0 .. count-1 hold the elements; the rest is untouched (`mark`).
void check_slots(const std::vector<std::string>& elements, int filled, char mark) {
  FUZZ_CHECK(filled == static_cast<int>(elements.size()));
  for (int k = 0; k < filled; ++k) FUZZ_CHECK(slots[k] == elements[k]);
  for (int k = filled; k <= kSlots; ++k)
    FUZZ_CHECK(slots[k][0] == mark && slots[k][INI_TEXTSIZE - 2] == mark);
}

// Every lookup of every entry gives what the entry holds.
void check_lookups(IniStore& store) {
  for (IniSection* s = store.sections; s != nullptr; s = s->next) {
    for (IniItem* i = s->items; i != nullptr; i = i->next) {
      const std::string_view value = stored(i->value);
      char whole[INI_TEXTSIZE];
      char small[16];
      FUZZ_CHECK(INI_GetSValue(store, whole, s->name, i->key) == 0 && value == whole);
      FUZZ_CHECK(INI_GetSValue(store, small, s->name, i->key) == 0 &&
                 value.substr(0, sizeof small - 1) == small);
      FUZZ_CHECK(INI_GetNValue(store, s->name, i->key) ==
                 (value.empty() ? 0 : strtoul32(i->value)));
      for (int count : {0, 1, 5, kSlots}) {
        fill_slots('#');
        const int filled = INI_GetSArray(store, slots, count, s->name, i->key);
        check_slots(split(value, count), filled, '#');
      }
      std::int32_t numbers[6] = {7, 7, 7, 7, 7, 7};
      const std::vector<std::string> elements = split(value, 5);
      FUZZ_CHECK(INI_GetNArray(store, numbers, 5, s->name, i->key) ==
                 static_cast<int>(elements.size()));
      for (std::size_t k = 0; k < elements.size(); ++k)
        FUZZ_CHECK(numbers[k] == strtol32(elements[k].c_str()));
      FUZZ_CHECK(numbers[elements.size()] == 7);
    }
    // A key the section lacks.
    char missing[INI_TEXTSIZE] = "x";
    if (INI_FindItem(store, s, "\x01missing") == nullptr) {
      FUZZ_CHECK(INI_GetSValue(store, missing, s->name, "\x01missing") == -1 && missing[0] == 0);
      FUZZ_CHECK(INI_GetNValue(store, s->name, "\x01missing") == 0);
      fill_slots('#');
      FUZZ_CHECK(INI_GetSArray(store, slots, 5, s->name, "\x01missing") == -1);
      check_slots({}, 0, '#');
    }
  }
}

// Walks each section's numbered list n0, n1, ... up to its first gap, the
// way the symbol and ROM lists are read, at several slot counts.
void walk_lists(IniStore& store) {
  for (IniSection* s = store.sections; s != nullptr; s = s->next) {
    for (int count : {0, 1, -3, kSlots}) {
      for (std::uint32_t index = 0;; ++index) {
        const std::string key = "n" + std::to_string(index);
        IniItem* item = INI_FindItem(store, s, key);
        fill_slots('#');
        const int result = INI_GetListEntry(store, s->name, index, slots, count);
        const int used = count > 0 ? count : 0;
        FUZZ_CHECK(result == (item == nullptr ? -1 : 0));
        if (item == nullptr) break;
        // Every slot is emptied first; the elements fill the first ones.
        const std::vector<std::string> elements = split(stored(item->value), used);
        for (int k = 0; k < used; ++k)
          FUZZ_CHECK(slots[k] == (k < static_cast<int>(elements.size()) ? elements[k] : ""));
        for (int k = used; k <= kSlots; ++k) FUZZ_CHECK(slots[k][0] == '#');
      }
    }
    // The largest index names a key too.
    const bool last = INI_FindItem(store, s, "n4294967295") != nullptr;
    FUZZ_CHECK(INI_GetListEntry(store, s->name, 0xFFFFFFFFu, slots, 1) == (last ? 0 : -1));
  }
}

// The same file read as values answers every number and list lookup as the
// store does, the views of INI_GetListElements holding what the slots do.
void check_values(IniStore& store, const std::string& path) {
  IniValues* values = INI_ReadValues(path.c_str());
  FUZZ_CHECK(values != nullptr);
  for (IniSection* s = store.sections; s != nullptr; s = s->next) {
    for (IniItem* i = s->items; i != nullptr; i = i->next)
      FUZZ_CHECK(INI_GetNValue(*values, s->name, i->key) == INI_GetNValue(store, s->name, i->key));
    FUZZ_CHECK(INI_GetNValue(*values, s->name, "\x01missing") ==
               INI_GetNValue(store, s->name, "\x01missing"));
    for (std::uint32_t index : {0u, 1u, 2u, 9u, 1000u, 999999999u, 1000000000u, 0xFFFFFFFFu}) {
      char from_store[5][INI_TEXTSIZE];
      char from_values[5][INI_TEXTSIZE];
      std::string_view views[5];
      const int result = INI_GetListEntry(store, s->name, index, from_store, 5);
      FUZZ_CHECK(INI_GetListEntry(*values, s->name, index, from_values, 5) == result);
      FUZZ_CHECK(INI_GetListElements(*values, s->name, index, views, 5) == result);
      for (int k = 0; k < 5; ++k)
        FUZZ_CHECK(std::string_view(from_store[k]) == from_values[k] && views[k] == from_store[k]);
    }
  }
  INI_ReleaseValues(values);
}

// What a failed read must leave alone.
struct Fingerprint {
  std::string filename;
  IniSection* sections;
  std::int32_t entrycount;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint fingerprint(const IniStore& store) {
  return {store.filename, store.sections, store.entrycount};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  const std::string path = fuzz_scratch_file("input.ini", data, size);
  if (path.empty()) return 0;
  static IniStore store{};
  const Fingerprint before = fingerprint(store);
  const int result = INI_ReadFile(path.c_str(), store);
  FUZZ_CHECK(result == (size == 0 ? -1 : 0));
  if (result != 0) FUZZ_CHECK(fingerprint(store) == before);
  // The tables answer as the walk of the lists, the input's lines as names.
  if (result == 0) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(ini_linear_agrees(store, ini_linear_lines(input)));
  }
  try {
    check_invariants(store);
    check_lookups(store);
    walk_lists(store);
    if (result == 0) check_values(store, path);
  } catch (const FuzzExit&) {
    __builtin_trap();  // a section that was just listed must be found
  }
  try {
    char value[INI_TEXTSIZE];
    INI_GetSValue(store, value, "target", "cpu");
    INI_GetNValue(store, "symbols", "num");
  } catch (const FuzzExit&) {
  }
  return 0;
}
