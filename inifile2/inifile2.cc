#include "redod/inifile2/inifile2.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "redod/platform/charclass.h"
#include "redod/platform/exit.h"
#include "redod/platform/files.h"
#include "redod/platform/memory.h"
#include "redod/platform/numbers.h"
#include "redod/platform/textcopy.h"

namespace {
// List cursors of the search and add operations; nothing is carried from one
// call to the next through them.
IniSection* ini_section_cursor = nullptr;
IniItem* ini_item_cursor = nullptr;

void ini_release(IniStore& store) {
  IniSection* section = store.sections;
  while (section != nullptr) {
    IniItem* item = section->items;
    while (item != nullptr) {
      IniItem* next = item->next;
      delete item;
      item = next;
    }
    IniSection* next = section->next;
    delete section;
    section = next;
  }
  store.sections = nullptr;
}

// A name or key as it will stand in its field: up to a NUL byte, at most
// 255 characters.
std::string_view field_text(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  return text.substr(0, std::min<std::size_t>(text.size(), INI_TEXTSIZE - 1));
}

// Whether a stored name or key is exactly `text`, looking no further into the
// field than `text` reaches.
template <std::size_t N>
bool field_equals(const char (&field)[N], std::string_view text) {
  return text.size() < N && std::memcmp(field, text.data(), text.size()) == 0 &&
         field[text.size()] == '\0';
}

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

std::size_t skip_to_line_end(std::string_view content, std::size_t pos) {
  while (pos < content.size() && !is_line_end(content[pos])) ++pos;
  return pos;
}

// The shared lookup of the INI_Get operations: the value, or nullptr for a
// missing key. A missing section ends the program.
const char* ini_lookup(IniStore& store, std::string_view section, std::string_view key) {
  IniSection* found = INI_FindSection(store, section);
  if (found == nullptr) {
    std::string name(section);
    std::printf("error in ini file %s: couldnt find section %s\n", store.filename, name.c_str());
    platform_exit(-1);
  }
  IniItem* item = INI_FindItem(store, found, key);
  return item == nullptr ? nullptr : item->value;
}

// Splits `text` as INI_GetSArray does and hands each element to `take`.
template <typename Take>
int ini_split(std::string_view text, int maxcount, Take take) {
  std::size_t pos = 0;
  int count = 0;
  while (pos < text.size() && count < maxcount) {
    while (pos < text.size() && !is_graphic(text[pos])) ++pos;
    std::size_t end = text.find(',', pos);
    if (end == std::string_view::npos) end = text.size();
    take(count, text.substr(pos, end - pos));
    ++count;
    pos = end + 1;
  }
  return count;
}
}  // namespace

void INI_Init(IniStore& store, std::string_view filename) {
  ini_release(store);
  text_copy(store.filename, filename);
  store.entrycount = 0;
}

IniSection* INI_FindSection(IniStore& store, std::string_view name) {
  for (ini_section_cursor = store.sections; ini_section_cursor != nullptr;
       ini_section_cursor = ini_section_cursor->next) {
    if (field_equals(ini_section_cursor->name, name)) return ini_section_cursor;
  }
  return nullptr;
}

IniItem* INI_FindItem(IniStore& /*store*/, IniSection* section, std::string_view key) {
  if (section == nullptr) return nullptr;
  for (ini_item_cursor = section->items; ini_item_cursor != nullptr;
       ini_item_cursor = ini_item_cursor->next) {
    if (field_equals(ini_item_cursor->key, key)) return ini_item_cursor;
  }
  return nullptr;
}

IniSection* INI_AddSection(IniStore& store, std::string_view name) {
  // Names are stored cut to the field, so they are looked up cut as well.
  name = field_text(name);
  if (name.empty()) return nullptr;
  if (IniSection* existing = INI_FindSection(store, name)) return existing;
  IniSection* section = platform_new<IniSection>();
  text_copy(section->name, name);
  IniSection** tail = &store.sections;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = section;
  return section;
}

IniItem* INI_AddItem2Section(IniStore& store, std::string_view sectionname, std::string_view key,
                             std::string_view value) {
  sectionname = field_text(sectionname);
  key = field_text(key);
  if (key.empty() || sectionname.empty()) return nullptr;
  IniSection* section = INI_FindSection(store, sectionname);
  if (section == nullptr) return nullptr;
  // One walk finds the key or, when it is not there, the tail to append to.
  IniItem** tail = &section->items;
  for (ini_item_cursor = section->items; ini_item_cursor != nullptr;
       ini_item_cursor = ini_item_cursor->next) {
    if (field_equals(ini_item_cursor->key, key)) {
      text_copy(ini_item_cursor->value, value);
      return ini_item_cursor;
    }
    tail = &ini_item_cursor->next;
  }
  IniItem* item = platform_new<IniItem>();
  text_copy(item->key, key);
  text_copy(item->value, value);
  *tail = item;
  return item;
}

int INI_ReadFile(const char* filename, IniStore& store) {
  FileHandle file(platform_fopen_read(filename, "rb"));
  if (!file) {
    std::printf("warning: couldn't find .ini file %s\n", filename);
    return -1;
  }
  long length = platform_filelength(file.get());
  if (length <= 0) {
    std::printf("warning: .ini file %s is 0 byte long\n", filename);
    return -1;
  }
  char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
  if (buffer == nullptr) {
    file.reset();
    platform_alloc_failed();
  }
  std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(length), file.get());
  file.reset();
  std::string_view content(buffer, got);

  INI_Init(store, filename);
  std::string section;  // current section name, cut as stored
  std::int32_t entries = 0;
  std::size_t pos = 0;
  while (pos < content.size()) {
    while (pos < content.size() &&
           (content[pos] == '\r' || content[pos] == '\n' || content[pos] == ' '))
      ++pos;
    if (pos >= content.size()) break;
    char c = content[pos];
    if (c == ';') {
      pos = skip_to_line_end(content, pos);
    } else if (c == '[') {
      std::size_t close = content.find(']', pos + 1);
      if (close == std::string_view::npos) close = content.size();
      section.assign(field_text(content.substr(pos + 1, close - pos - 1)));
      INI_AddSection(store, section);
      pos = skip_to_line_end(content, close);
    } else {
      ++entries;
      std::size_t equals = content.find('=', pos);
      std::string_view key;
      std::string_view value;
      if (equals == std::string_view::npos) {
        key = content.substr(pos);
        pos = content.size();
      } else {
        key = content.substr(pos, equals - pos);
        std::size_t start = equals + 1;
        std::size_t end = start;
        while (end < content.size() && end - start < INI_TEXTSIZE - 1 && is_printable(content[end]))
          ++end;
        value = content.substr(start, end - start);
        pos = skip_to_line_end(content, end);
      }
      INI_AddItem2Section(store, section, key, value);
    }
  }
  store.entrycount = entries;
  std::free(buffer);
  return 0;
}

int INI_GetSValue(IniStore& store, char* dest, std::size_t destsize, std::string_view section,
                  std::string_view key) {
  const char* value = ini_lookup(store, section, key);
  text_copy(dest, destsize, value == nullptr ? "" : value);
  return value == nullptr ? -1 : 0;
}

std::uint32_t INI_GetNValue(IniStore& store, std::string_view section, std::string_view key) {
  const char* value = ini_lookup(store, section, key);
  if (value == nullptr || value[0] == '\0') return 0;
  return strtoul32(value);
}

int INI_GetSArray(IniStore& store, char (*slots)[INI_TEXTSIZE], int maxcount,
                  std::string_view section, std::string_view key) {
  const char* value = ini_lookup(store, section, key);
  if (value == nullptr) return -1;
  return ini_split(value, maxcount,
                   [&](int index, std::string_view element) { text_copy(slots[index], element); });
}

int INI_GetNArray(IniStore& store, std::int32_t* values, int maxcount, std::string_view section,
                  std::string_view key) {
  const char* value = ini_lookup(store, section, key);
  return ini_split(value == nullptr ? "" : value, maxcount,
                   [&](int index, std::string_view element) {
                     std::string text(element);
                     values[index] = strtol32(text.c_str());
                   });
}

int INI_GetListEntry(IniStore& store, std::string_view section, std::uint32_t index,
                     char (*slots)[INI_TEXTSIZE], int count) {
  for (int i = 0; i < count; ++i) slots[i][0] = '\0';
  char key[16];
  std::snprintf(key, sizeof key, "n%lu", static_cast<unsigned long>(index));
  if (INI_GetSArray(store, slots, count, section, key) >= 0) return 0;
  std::string name(section);
  std::printf("warning: ini file %s: couldnt find key %s in section %s\n", store.filename, key,
              name.c_str());
  return -1;
}
