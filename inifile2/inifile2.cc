#include "inifile2/inifile2.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/exit.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/numbers.h"
#include "platform/textcopy.h"

namespace {

// The index: per store a table of its section names, per section a table of
// its keys, both answering as the walk from the head of the list does. Each
// table maps the text of a name up to its terminator to the first node of
// that name in list order. The lists stay as they are, in file order; the
// tables only find nodes in them. An index keeps the head and tail it last
// saw, and a list that no longer matches them (nodes linked in by hand) is
// indexed afresh, so a lookup never answers from a stale table.

// Open addressing over node pointers: no allocation per name, a probe or two
// per lookup at a load of at most one half.
template <typename Node>
struct NameTable {
  std::vector<Node*> slots;
  std::size_t count = 0;
};

std::string_view node_name(const IniSection& section) { return text_view(section.name); }
std::string_view node_name(const IniItem& item) { return text_view(item.key); }

std::size_t name_hash(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

template <typename Node>
Node* table_find(const NameTable<Node>& table, std::string_view name) {
  if (table.slots.empty()) return nullptr;
  const std::size_t mask = table.slots.size() - 1;
  for (std::size_t slot = name_hash(name) & mask;; slot = (slot + 1) & mask) {
    Node* node = table.slots[slot];
    if (node == nullptr || node_name(*node) == name) return node;
  }
}

template <typename Node>
void table_grow(NameTable<Node>& table) {
  std::vector<Node*> old(std::max<std::size_t>(16, table.slots.size() * 2), nullptr);
  old.swap(table.slots);
  const std::size_t mask = table.slots.size() - 1;
  for (Node* node : old) {
    if (node == nullptr) continue;
    std::size_t slot = name_hash(node_name(*node)) & mask;
    while (table.slots[slot] != nullptr) slot = (slot + 1) & mask;
    table.slots[slot] = node;
  }
}

// Enters `node` unless a node of its name is there already: the first in
// list order answers.
template <typename Node>
void table_add(NameTable<Node>& table, Node* node) {
  if (2 * (table.count + 1) > table.slots.size()) table_grow(table);
  const std::string_view name = node_name(*node);
  const std::size_t mask = table.slots.size() - 1;
  std::size_t slot = name_hash(name) & mask;
  for (; table.slots[slot] != nullptr; slot = (slot + 1) & mask) {
    if (node_name(*table.slots[slot]) == name) return;
  }
  table.slots[slot] = node;
  ++table.count;
}

struct SectionIndex {
  IniItem* head = nullptr;  // the list as last seen
  IniItem* tail = nullptr;
  NameTable<IniItem> keys;
};

struct StoreIndex {
  IniSection* head = nullptr;  // the list as last seen
  IniSection* tail = nullptr;
  NameTable<IniSection> names;
};

// Indexes of every store and every section in use. A section is indexed on
// its own because INI_FindItem takes a section without its store.
std::unordered_map<const IniStore*, StoreIndex> store_indexes;
std::unordered_map<const IniSection*, SectionIndex> section_indexes;

template <typename Index, typename Node>
bool index_matches(const Index& index, Node* head) {
  return index.head == head &&
         (index.tail == nullptr ? head == nullptr : index.tail->next == nullptr);
}

StoreIndex& store_index(const IniStore& store) {
  StoreIndex& index = store_indexes[&store];
  if (!index_matches(index, store.sections)) {
    index = StoreIndex{};
    index.head = store.sections;
    for (IniSection* s = store.sections; s != nullptr; s = s->next) {
      table_add(index.names, s);
      index.tail = s;
    }
  }
  return index;
}

SectionIndex& section_index(const IniSection& section) {
  SectionIndex& index = section_indexes[&section];
  if (!index_matches(index, section.items)) {
    index = SectionIndex{};
    index.head = section.items;
    for (IniItem* i = section.items; i != nullptr; i = i->next) {
      table_add(index.keys, i);
      index.tail = i;
    }
  }
  return index;
}

void ini_release(IniStore& store) {
  IniSection* section = store.sections;
  while (section != nullptr) {
    IniItem* item = section->items;
    while (item != nullptr) {
      IniItem* next = item->next;
      delete item;
      item = next;
    }
    section_indexes.erase(section);
    IniSection* next = section->next;
    delete section;
    section = next;
  }
  store.sections = nullptr;
  store_indexes.erase(&store);
}

// How a lookup name is answered. A stored name holds no NUL byte and at
// most 255 characters, and the comparison looks no further into the field
// than the name reaches: a longer name finds nothing, a name without NUL
// bytes finds exactly its equal (the tables), and a name with a NUL byte,
// which may match a stored name followed by what its field holds behind the
// terminator, is compared along the list as ever.
enum class Lookup { kNone, kTable, kWalk };

Lookup lookup_form(std::string_view name) {
  if (name.size() >= INI_TEXTSIZE) return Lookup::kNone;
  return name.find('\0') == std::string_view::npos ? Lookup::kTable : Lookup::kWalk;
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
bool is_printable(unsigned char c) { return c >= 32 && c <= 126; }
bool is_graphic(unsigned char c) { return c >= 33 && c <= 126; }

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
    while (pos < text.size() && !is_graphic(static_cast<unsigned char>(text[pos]))) ++pos;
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
  switch (lookup_form(name)) {
    case Lookup::kNone:
      return nullptr;
    case Lookup::kTable:
      return table_find(store_index(store).names, name);
    case Lookup::kWalk:
      break;
  }
  for (IniSection* s = store.sections; s != nullptr; s = s->next) {
    if (field_equals(s->name, name)) return s;
  }
  return nullptr;
}

IniItem* INI_FindItem(IniStore& /*store*/, IniSection* section, std::string_view key) {
  if (section == nullptr) return nullptr;
  switch (lookup_form(key)) {
    case Lookup::kNone:
      return nullptr;
    case Lookup::kTable:
      return table_find(section_index(*section).keys, key);
    case Lookup::kWalk:
      break;
  }
  for (IniItem* i = section->items; i != nullptr; i = i->next) {
    if (field_equals(i->key, key)) return i;
  }
  return nullptr;
}

IniSection* INI_AddSection(IniStore& store, std::string_view name) {
  // Names are stored cut to the field, so they are looked up cut as well.
  name = field_text(name);
  if (name.empty()) return nullptr;
  StoreIndex& index = store_index(store);
  if (IniSection* existing = table_find(index.names, name)) return existing;
  IniSection* section = platform_new<IniSection>();
  text_copy(section->name, name);
  (index.tail == nullptr ? store.sections : index.tail->next) = section;
  if (index.head == nullptr) index.head = section;
  index.tail = section;
  table_add(index.names, section);
  return section;
}

namespace {
// Sets `key` (cut as stored, not empty) in `section` to `value`.
IniItem* add_item(IniSection& section, std::string_view key, std::string_view value) {
  SectionIndex& index = section_index(section);
  if (IniItem* existing = table_find(index.keys, key)) {
    text_copy(existing->value, value);
    return existing;
  }
  IniItem* item = platform_new<IniItem>();
  text_copy(item->key, key);
  text_copy(item->value, value);
  (index.tail == nullptr ? section.items : index.tail->next) = item;
  if (index.head == nullptr) index.head = item;
  index.tail = item;
  table_add(index.keys, item);
  return item;
}
}  // namespace

IniItem* INI_AddItem2Section(IniStore& store, std::string_view sectionname, std::string_view key,
                             std::string_view value) {
  sectionname = field_text(sectionname);
  key = field_text(key);
  if (key.empty() || sectionname.empty()) return nullptr;
  IniSection* section = table_find(store_index(store).names, sectionname);
  if (section == nullptr) return nullptr;
  return add_item(*section, key, value);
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
  // The current section: what INI_AddSection gave for the last header, none
  // before the first and after an empty name, where entries are dropped.
  IniSection* section = nullptr;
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
      section = INI_AddSection(store, content.substr(pos + 1, close - pos - 1));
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
        while (end < content.size() && end - start < INI_TEXTSIZE - 1 &&
               is_printable(static_cast<unsigned char>(content[end])))
          ++end;
        value = content.substr(start, end - start);
        pos = skip_to_line_end(content, end);
      }
      key = field_text(key);
      if (section != nullptr && !key.empty()) add_item(*section, key, value);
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
