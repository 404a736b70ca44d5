#include "inifile2.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "../platform/charclass.h"
#include "../platform/exit.h"
#include "../platform/files.h"
#include "../platform/memory.h"
#include "../platform/numbers.h"
#include "../platform/pool.h"
#include "../platform/textcopy.h"
#include "../platform/warnings.h"

namespace {

// The index: per store a table of its section names, per section a table of
// its keys, both answering as the walk from the head of the list does. Each
// table maps the text of a name up to its terminator to the first node of
// that name in list order. The lists stay as they are, in file order; the
// tables only find nodes in them. An index keeps the head and tail it last
// saw, and a list that no longer matches them (nodes linked in by hand) is
// indexed afresh, so a lookup never answers from a stale table.

// Open addressing at a load of at most one half: no allocation per name,
// and each slot keeps its name's hash, so a probe reads a node only when the
// hashes agree (a store of many entries is far larger than the caches).
template <typename Node>
struct NameSlot {
  std::uint64_t hash;
  Node* node;  // none: the slot is free
};

// Tables of a large store are megabytes of slots: they go on huge pages
// too, so growing one does not fault on every 4 KiB of the new slots.
template <typename T>
struct TableAllocator {
  using value_type = T;
  TableAllocator() = default;
  template <typename U>
  explicit TableAllocator(const TableAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(platform_alloc_sized(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { platform_free_sized(p, n * sizeof(T)); }
  bool operator==(const TableAllocator&) const { return true; }
};

template <typename Node>
struct NameTable {
  std::vector<NameSlot<Node>, TableAllocator<NameSlot<Node>>> slots;
  std::size_t count = 0;
};

std::string_view node_name(const IniSection& section) { return text_view(section.name); }
std::string_view node_name(const IniItem& item) { return text_view(item.key); }

// The index of a numbered list's key: "n" and the index in decimal, without
// leading zeros, at most nine digits; -1 for any other name.
// A number in decimal without leading zeros, at most nine digits; -1 for any
// other text.
std::int64_t decimal_count(std::string_view digits) {
  if (digits.empty() || digits.size() > 9 || (digits[0] == '0' && digits.size() > 1)) return -1;
  std::int64_t count = 0;
  for (char c : digits) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return -1;
    count = count * 10 + digit;
  }
  return count;
}

std::int64_t list_index(std::string_view name) {
  if (name.empty() || name[0] != 'n') return -1;
  return decimal_count(name.substr(1));
}

// The keys of a numbered list hash to twice their index: a list is read and
// walked in index order, and so its slots are visited in order, two apart,
// rather than all over a table far larger than the caches; other names,
// FNV-1a hashed, fall into the gaps.
std::uint64_t name_hash(std::string_view name) {
  if (const std::int64_t index = list_index(name); index >= 0)
    return 2 * static_cast<std::uint64_t>(index);
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return hash ^ (hash >> 29);
}

// The slot of `name`: the one holding the first node of that name, or the
// free one where it would go.
template <typename Node>
NameSlot<Node>& table_slot(NameTable<Node>& table, std::string_view name, std::uint64_t hash) {
  const std::size_t mask = table.slots.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    NameSlot<Node>& slot = table.slots[i];
    if (slot.node == nullptr || (slot.hash == hash && node_name(*slot.node) == name)) return slot;
  }
}

template <typename Node>
Node* table_find(NameTable<Node>& table, std::string_view name) {
  if (table.slots.empty()) return nullptr;
  return table_slot(table, name, name_hash(name)).node;
}

// Makes room for one more name.
template <typename Node>
void table_reserve(NameTable<Node>& table) {
  if (2 * (table.count + 1) <= table.slots.size()) return;
  decltype(table.slots) old(std::max<std::size_t>(16, table.slots.size() * 2),
                            NameSlot<Node>{0, nullptr});
  old.swap(table.slots);
  const std::size_t mask = table.slots.size() - 1;
  for (const NameSlot<Node>& slot : old) {
    if (slot.node == nullptr) continue;
    std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
    while (table.slots[i].node != nullptr) i = (i + 1) & mask;
    table.slots[i] = slot;
  }
}

// Enters `node` unless a node of its name is there already: the first in
// list order answers.
template <typename Node>
void table_add(NameTable<Node>& table, Node* node) {
  table_reserve(table);
  const std::string_view name = node_name(*node);
  const std::uint64_t hash = name_hash(name);
  NameSlot<Node>& slot = table_slot(table, name, hash);
  if (slot.node != nullptr) return;
  slot = {hash, node};
  ++table.count;
}

struct SectionIndex {
  IniItem* head = nullptr;  // the list as last seen
  IniItem* tail = nullptr;
  NameTable<IniItem> keys;
};

// A store's nodes come from a pool: a symbol file of 40,000 entries takes
// 20 MB of nodes, which one heap block per node would pay for with a page
// fault every eight nodes. Pool memory comes zero-filled, as nodes start.
template <typename Node>
Node* pool_node(PlatformPool& pool) {
  static_assert(alignof(Node) <= alignof(std::max_align_t));
  return static_cast<Node*>(platform_pool_take(pool, sizeof(Node), alignof(Node)));
}

struct StoreIndex {
  IniSection* head = nullptr;  // the list as last seen
  IniSection* tail = nullptr;
  NameTable<IniSection> names;
  PlatformPool nodes;  // kept when the tables are built afresh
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

// The index last asked for, of each kind: lookups come in runs on one store
// and one section. Cleared with the entries they point to.
const IniStore* last_store = nullptr;
StoreIndex* last_store_index = nullptr;
const IniSection* last_section = nullptr;
SectionIndex* last_section_index = nullptr;

StoreIndex& store_index(const IniStore& store) {
  if (&store != last_store) {
    last_store_index = &store_indexes[&store];
    last_store = &store;
  }
  StoreIndex& index = *last_store_index;
  if (!index_matches(index, store.sections)) {
    index.tail = nullptr;
    index.names = {};
    index.head = store.sections;
    for (IniSection* s = store.sections; s != nullptr; s = s->next) {
      table_add(index.names, s);
      index.tail = s;
    }
  }
  return index;
}

SectionIndex& section_index(const IniSection& section) {
  if (&section != last_section) {
    last_section_index = &section_indexes[&section];
    last_section = &section;
  }
  SectionIndex& index = *last_section_index;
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
  auto found = store_indexes.find(&store);
  PlatformPool* pool = found == store_indexes.end() ? nullptr : &found->second.nodes;
  // Nodes from the pool go with it; one a caller linked in by hand is its own.
  auto release = [pool](auto* node) {
    if (pool == nullptr || !platform_pool_holds(*pool, node)) delete node;
  };
  IniSection* section = store.sections;
  while (section != nullptr) {
    IniItem* item = section->items;
    while (item != nullptr) {
      IniItem* next = item->next;
      release(item);
      item = next;
    }
    section_indexes.erase(section);
    if (section == last_section) last_section = nullptr;
    IniSection* next = section->next;
    release(section);
    section = next;
  }
  store.sections = nullptr;
  if (pool != nullptr) platform_pool_release(*pool);
  if (found != store_indexes.end()) store_indexes.erase(found);
  if (&store == last_store) last_store = nullptr;
}

// A file's whole content. A large file is mapped from the system's cache of
// it; one that cannot be goes into a buffer, large ones on huge pages, as a
// buffer of fresh 4 KiB pages would fault on every one of them while it is
// read. A mapped file that shrinks meanwhile reads as zeros past its new end
// (platform_map_shrank), which the reader reports once it has parsed it.
struct ContentBuffer {
  ContentBuffer(std::FILE* file, std::size_t length)
      : mapped(length >= kMappedFile ? platform_map_file(file, length) : nullptr), size(length) {
    if (mapped != nullptr) {
      filled = length;
      return;
    }
    unread = platform_ferror(file);
    data = static_cast<char*>(platform_alloc_sized(length));
    if (!unread) filled = platform_fread(data, 1, length, file);
    unread = unread || platform_ferror(file) || filled < length;
  }
  ~ContentBuffer() {
    if (mapped != nullptr) {
      platform_unmap_file(mapped, size);
    } else {
      platform_free_sized(data, size);
    }
  }
  ContentBuffer(const ContentBuffer&) = delete;
  ContentBuffer& operator=(const ContentBuffer&) = delete;
  std::string_view text() const { return {mapped != nullptr ? mapped : data, filled}; }
  // Whether the file came short of its length while it was read.
  bool shrank() const { return mapped != nullptr && platform_map_shrank(mapped); }

  static constexpr std::size_t kMappedFile = std::size_t{64} << 10;
  const char* mapped;
  char* data = nullptr;
  std::size_t size;
  std::size_t filled = 0;  // bytes of the file it holds
  bool unread = false;     // a read of the file failed or came short
};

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

std::size_t skip_to_line_end(std::string_view content, std::size_t pos) {
  while (pos < content.size() && !is_line_end(content[pos])) ++pos;
  return pos;
}

// Line ends and blanks before a line's first character go unread.
std::size_t skip_line_starts(std::string_view content, std::size_t pos) {
  while (pos < content.size() &&
         (content[pos] == '\r' || content[pos] == '\n' || content[pos] == ' '))
    ++pos;
  return pos;
}

#ifdef __SSE2__
// The bytes of the 16 at `at` that are not printable, a bit each.
unsigned unprintable_bytes(const char* at) {
  // Adding 0x60 moves 0x20..0x7E to 0x80..0xDE, the signed bytes below
  // -33, and every other byte to -33 or above: one comparison.
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(0x60));
  const __m128i printable = _mm_cmplt_epi8(moved, _mm_set1_epi8(-33));
  return ~static_cast<unsigned>(_mm_movemask_epi8(printable)) & 0xFFFFu;
}
#endif

// The end of the run of printable bytes from `start`, at most `limit` long:
// the value of an entry. A file of symbols is mostly such runs, so they are
// scanned 16 bytes at a time where the machine can.
std::size_t printable_run_end(std::string_view content, std::size_t start, std::size_t limit) {
  const std::size_t stop = std::min(content.size(), start + limit);
  std::size_t end = start;
#ifdef __SSE2__
  for (; end + 16 <= stop; end += 16) {
    const unsigned others = unprintable_bytes(content.data() + end);
    if (others != 0) return end + static_cast<std::size_t>(__builtin_ctz(others));
  }
#endif
  while (end < stop && is_printable(content[end])) ++end;
  return end;
}

// The shared lookup of the INI_Get operations: the entry, or nullptr for a
// missing key. A missing section ends the program.
[[noreturn]] void missing_section(const char* filename, std::string_view section) {
  std::string name(section);
  std::printf("error in ini file %s: couldnt find section %s\n", filename, name.c_str());
  platform_exit(-1);
}

const IniItem* ini_lookup(IniStore& store, std::string_view section, std::string_view key) {
  IniSection* found = INI_FindSection(store, section);
  if (found == nullptr) missing_section(store.filename, section);
  return INI_FindItem(store, found, key);
}

// Splits `text` as INI_GetSArray does and hands each element to `take`.
template <typename Take>
int ini_split(std::string_view text, int maxcount, Take take) {
  std::size_t pos = 0;
  int count = 0;
  while (pos < text.size() && count < maxcount) {
    while (pos < text.size() && !is_graphic(text[pos])) ++pos;
    std::size_t end = pos;  // elements are short: a loop beats a library search
    while (end < text.size() && text[end] != ',') ++end;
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
  IniSection* section = pool_node<IniSection>(index.nodes);
  text_copy(section->name, name);
  (index.tail == nullptr ? store.sections : index.tail->next) = section;
  if (index.head == nullptr) index.head = section;
  index.tail = section;
  table_add(index.names, section);
  return section;
}

namespace {
// Sets `key` (cut as stored, not empty) in `section` to `value`.
IniItem* add_item(PlatformPool& pool, IniSection& section, std::string_view key,
                  std::string_view value) {
  SectionIndex& index = section_index(section);
  table_reserve(index.keys);
  const std::uint64_t hash = name_hash(key);
  NameSlot<IniItem>& slot = table_slot(index.keys, key, hash);
  if (slot.node != nullptr) {
    text_copy(slot.node->value, value);
    return slot.node;
  }
  IniItem* item = pool_node<IniItem>(pool);
  text_copy(item->key, key);
  text_copy(item->value, value);
  (index.tail == nullptr ? section.items : index.tail->next) = item;
  if (index.head == nullptr) index.head = item;
  index.tail = item;
  slot = {hash, item};
  ++index.keys.count;
  return item;
}
}  // namespace

IniItem* INI_AddItem2Section(IniStore& store, std::string_view sectionname, std::string_view key,
                             std::string_view value) {
  sectionname = field_text(sectionname);
  key = field_text(key);
  if (key.empty() || sectionname.empty()) return nullptr;
  StoreIndex& index = store_index(store);
  IniSection* section = table_find(index.names, sectionname);
  if (section == nullptr) return nullptr;
  return add_item(index.nodes, *section, key, value);
}

namespace {
// The whole content of `filename`, or none after the warning INI_ReadFile
// gives.
std::unique_ptr<ContentBuffer> read_content(const char* filename) {
  FileHandle file(platform_fopen_read(filename, "rb"));
  if (!file) {
    platform_warning("warning: couldn't find .ini file %s\n", filename);
    return nullptr;
  }
  long length = platform_filelength(file.get());
  if (length <= 0) {
    platform_warning("warning: .ini file %s is 0 byte long\n", filename);
    return nullptr;
  }
  auto buffer = std::make_unique<ContentBuffer>(file.get(), static_cast<std::size_t>(length));
  if (buffer->unread) {
    platform_warning("warning: couldn't read .ini file %s\n", filename);
    return nullptr;
  }
  return buffer;
}

// Hands each section header's name to sink.section, which tells whether
// entries behind it are kept (an empty name keeps none, nor does the text
// before the first header), and each kept entry's key, cut as stored and not
// empty, and value to sink.entry. Returns the number of entry lines met.
template <typename Sink>
std::int32_t parse_content(std::string_view content, Sink& sink) {
  bool in_section = false;
  std::int32_t entries = 0;
  std::size_t pos = 0;
  while (pos < content.size()) {
    pos = skip_line_starts(content, pos);
    if (pos >= content.size()) break;
    char c = content[pos];
    if (c == ';') {
      pos = skip_to_line_end(content, pos);
    } else if (c == '[') {
      std::size_t close = content.find(']', pos + 1);
      if (close == std::string_view::npos) close = content.size();
      in_section = sink.section(content.substr(pos + 1, close - pos - 1));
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
        std::size_t end = printable_run_end(content, start, INI_TEXTSIZE - 1);
        value = content.substr(start, end - start);
        pos = skip_to_line_end(content, end);
      }
      key = field_text(key);
      if (in_section && !key.empty()) sink.entry(key, value);
    }
  }
  return entries;
}

// Fills a store: the current section is what INI_AddSection gave for the
// last header.
struct StoreSink {
  bool section(std::string_view name) {
    current = INI_AddSection(store, name);
    return current != nullptr;
  }
  void entry(std::string_view key, std::string_view value) {
    add_item(nodes, *current, key, value);
  }
  IniStore& store;
  PlatformPool& nodes;
  IniSection* current;
};
}  // namespace

int INI_ReadFile(const char* filename, IniStore& store) {
  std::unique_ptr<ContentBuffer> buffer = read_content(filename);
  if (!buffer) return -1;
  INI_Init(store, filename);
  StoreSink sink{store, store_index(store).nodes, nullptr};
  store.entrycount = parse_content(buffer->text(), sink);
  if (buffer->shrank()) {
    platform_warning("warning: couldn't read .ini file %s\n", filename);
    INI_Init(store, filename);
    return -1;
  }
  return 0;
}

// A value of a numbered list; none: data is null. Zero-filled memory holds
// none.
struct ListedValue {
  const char* data;
  std::size_t size;
};

// The values of one section. The entries of a numbered list stand at their
// index, in chunks from the file's pool, as long as the indexes stay within
// reach of the number of entries (a file numbers its lists from 0 without
// gaps); other keys, and indexes far beyond, are in a table by name.
struct ValueSection {
  std::vector<ListedValue*> chunks;  // kChunk values each, or none yet
  std::unordered_map<std::string_view, std::string_view> named;
  bool named_lists = false;  // `named` holds a list key
  std::size_t entries = 0;
};

struct IniValues {
  char filename[INI_FILENAMESIZE];
  std::unique_ptr<ContentBuffer> content;  // the texts the views point into
  PlatformPool pool;
  std::vector<ValueSection> sections;
  std::unordered_map<std::string_view, std::size_t> section_at;
  // The section looked up last, by its name in the file: lookups come in
  // runs on one section.
  std::string_view last_name;
  const ValueSection* last_section = nullptr;
  ~IniValues() { platform_pool_release(pool); }
};

namespace {
constexpr std::size_t kListReach = 1024;
constexpr std::size_t kChunk = 1024;

ListedValue* listed_value(const ValueSection& section, std::size_t at) {
  if (at / kChunk >= section.chunks.size() || section.chunks[at / kChunk] == nullptr)
    return nullptr;
  ListedValue* value = &section.chunks[at / kChunk][at % kChunk];
  return value->data == nullptr ? nullptr : value;
}

void set_value(PlatformPool& pool, ValueSection& section, std::string_view key,
               std::string_view value) {
  // An entry line without '=' has an empty value that points nowhere; the
  // key's text stands in, so that it reads as present.
  if (value.data() == nullptr) value = key.substr(0, 0);
  ++section.entries;
  const std::int64_t index = list_index(key);
  if (index >= 0) {
    const auto at = static_cast<std::size_t>(index);
    if (ListedValue* listed = listed_value(section, at)) {
      *listed = {value.data(), value.size()};
      return;
    }
    const bool named = section.named_lists && section.named.contains(key);
    if (!named && at < 2 * section.entries + kListReach) {
      if (at / kChunk >= section.chunks.size()) section.chunks.resize(at / kChunk + 1, nullptr);
      ListedValue*& chunk = section.chunks[at / kChunk];
      if (chunk == nullptr) {
        chunk = static_cast<ListedValue*>(
            platform_pool_take(pool, kChunk * sizeof(ListedValue), alignof(ListedValue)));
      }
      chunk[at % kChunk] = {value.data(), value.size()};
      return;
    }
    section.named_lists = true;
  }
  section.named[key] = value;
}

std::optional<std::string_view> find_value(const ValueSection& section, std::string_view key) {
  const std::int64_t index = list_index(key);
  if (index >= 0) {
    if (const ListedValue* listed = listed_value(section, static_cast<std::size_t>(index)))
      return std::string_view(listed->data, listed->size);
  }
  if (section.named.empty()) return std::nullopt;
  auto found = section.named.find(key);
  if (found == section.named.end()) return std::nullopt;
  return found->second;
}

struct ValuesSink {
  bool section(std::string_view name) {
    name = field_text(name);
    if (name.empty()) return false;
    auto [at, added] = values.section_at.try_emplace(name, values.sections.size());
    if (added) values.sections.emplace_back();
    current = &values.sections[at->second];
    return true;
  }
  void entry(std::string_view key, std::string_view value) {
    set_value(values.pool, *current, key, value);
  }
  IniValues& values;
  ValueSection* current;
};
}  // namespace

namespace {
IniValues* values_of(const char* filename, std::unique_ptr<ContentBuffer> buffer) {
  auto values = std::make_unique<IniValues>();
  text_copy(values->filename, filename);
  values->content = std::move(buffer);
  ValuesSink sink{*values, nullptr};
  parse_content(values->content->text(), sink);
  if (values->content->shrank()) {
    platform_warning("warning: couldn't read .ini file %s\n", filename);
    return nullptr;
  }
  return values.release();
}

// The value that begins at `start`, cut as parse_content cuts it, split as
// ini_split splits it into at most `maxcount` elements, in one pass that
// finds its end and its commas 16 bytes at a time where the machine can.
// Elements the value lacks are emptied. Returns the value's end.
std::size_t split_value(std::string_view content, std::size_t start, int maxcount,
                        std::string_view* elements) {
  const char* const text = content.data();
  const std::size_t stop = std::min(content.size(), start + INI_TEXTSIZE - 1);
  std::string_view* out = elements;  // the next element to fill
  std::string_view* const full = elements + maxcount;
  const char* field = text + start;  // where the element being read begins
  // An element begins at its first graphic byte, most often its first.
  auto cut = [&out](const char* from, const char* at) {
    while (from < at && !is_graphic(*from)) ++from;
    *out++ = std::string_view(from, static_cast<std::size_t>(at - from));
  };
  // A comma ends an element; the value's end ends the last one, which is
  // there when something follows the last comma.
  std::size_t end = start;
#ifdef __SSE2__
  for (; end + 16 <= stop; end += 16) {
    const unsigned others = unprintable_bytes(text + end);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + end));
    unsigned found =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
    if (others != 0) found &= (1u << __builtin_ctz(others)) - 1;
    for (; found != 0 && out < full; found &= found - 1) {
      const char* at = text + end + __builtin_ctz(found);
      cut(field, at);
      field = at + 1;
    }
    if (others != 0) {
      // The loop below stops at once on the byte that ends the value.
      end += static_cast<std::size_t>(__builtin_ctz(others));
      break;
    }
  }
#endif
  for (; end < stop && is_printable(text[end]); ++end) {
    if (text[end] != ',') continue;
    if (out < full) cut(field, text + end);
    field = text + end + 1;
  }
  if (out < full && field < text + end) cut(field, text + end);
  while (out < full) *out++ = {};
  return end;
}

// The key of a list's next entry with its '=', as a file writes it: "n", the
// index in decimal, "=".
struct NextKey {
  char text[16] = "n0=";
  std::size_t size = 3;
  void advance() {
    std::size_t at = size - 2;  // the last digit
    while (at > 0 && text[at] == '9') text[at--] = '0';
    if (at == 0) {
      // All nines: one digit more, a 1 in front of the zeros.
      text[1] = '1';
      text[size - 1] = '0';
      text[size++] = '=';
      return;
    }
    ++text[at];
  }
  // Whether `content` holds the key at `pos`; keys are short, so a loop
  // beats a library comparison, and 16 bytes at once beat the loop.
  bool at(std::string_view content, std::size_t pos) const {
    if (content.size() - pos < size) return false;
#ifdef __SSE2__
    if (content.size() - pos >= 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content.data() + pos));
      const __m128i want = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
      const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, want)));
      const unsigned used = (1u << size) - 1;
      return (same & used) == used;
    }
#endif
    for (std::size_t i = 0; i < size; ++i) {
      if (content[pos + i] != text[i]) return false;
    }
    return true;
  }
};

// Walks `content` for INI_WalkLists: false where it is laid out otherwise.
// The steps are parse_content's, so a file walked reads as it parses.
bool walk_lists(std::string_view content, std::span<const IniList> lists, IniListTake take,
                void* context) {
  std::size_t list = 0;     // lists begun
  std::int64_t count = -1;  // entries of the current list; none before its "num"
  std::int64_t next = 0;    // index of its next entry
  int taken = 0;            // elements of each entry of the current list
  NextKey key;
  std::string_view elements[INI_LIST_ELEMENTS];
  std::size_t pos = 0;
  while (pos < content.size()) {
    pos = skip_line_starts(content, pos);
    if (pos >= content.size()) break;
    const char c = content[pos];
    if (c == ';') {
      pos = skip_to_line_end(content, pos);
      continue;
    }
    if (c == '[') {
      if (list == lists.size() || (list > 0 && next != count)) return false;
      const std::size_t close = content.find(']', pos + 1);
      if (close == std::string_view::npos ||
          content.substr(pos + 1, close - pos - 1) != lists[list].section)
        return false;
      taken = std::clamp(lists[list].elements, 0, INI_LIST_ELEMENTS);
      ++list;
      count = -1;
      next = 0;
      pos = skip_to_line_end(content, close);
      continue;
    }
    if (list == 0) return false;
    if (count < 0) {
      // The first key of a list is its count.
      if (content.substr(pos, 4) != "num=") return false;
      const std::size_t end = printable_run_end(content, pos + 4, INI_TEXTSIZE - 1);
      count = decimal_count(content.substr(pos + 4, end - pos - 4));
      if (count < 0) return false;
      key = NextKey{};
      pos = skip_to_line_end(content, end);
      continue;
    }
    // The key ends at the first '=' of the line: the one behind the index.
    // Entries follow one a line, each line end a single '\n' before the
    // next key's "n": those go straight from one entry to the next, as the
    // steps above would.
    for (;;) {
      if (next == count || !key.at(content, pos)) return false;
      const std::size_t value = pos + key.size;
      // The next key is written now, well before it is read 16 bytes at
      // once: a wide read just behind the byte writes would wait for them.
      key.advance();
      const std::size_t end = split_value(content, value, taken, elements);
      take(context, list - 1, elements);
      ++next;
      if (content.size() - end > 1 && content[end] == '\n' && content[end + 1] == 'n') {
        pos = end + 1;
        continue;
      }
      pos = skip_to_line_end(content, end);
      break;
    }
  }
  return list == lists.size() && next == count;
}
}  // namespace

IniValues* INI_ReadValues(const char* filename) {
  std::unique_ptr<ContentBuffer> buffer = read_content(filename);
  if (!buffer) return nullptr;
  return values_of(filename, std::move(buffer));
}

int INI_WalkLists(const char* filename, std::span<const IniList> lists, IniListTake take,
                  void* context, IniValues** general) {
  std::unique_ptr<ContentBuffer> buffer = read_content(filename);
  if (!buffer) return -1;
  const bool walked = walk_lists(buffer->text(), lists, take, context);
  if (buffer->shrank()) {
    platform_warning("warning: couldn't read .ini file %s\n", filename);
    return -1;
  }
  if (walked) return 1;
  *general = values_of(filename, std::move(buffer));
  return *general != nullptr ? 0 : -1;
}

void INI_ReleaseValues(IniValues* values) { delete values; }

namespace {
// The value of `key` in `section`, or none for a missing key. A missing
// section ends the program.
std::optional<std::string_view> value_of(IniStore& store, std::string_view section,
                                         std::string_view key) {
  const IniItem* item = ini_lookup(store, section, key);
  if (item == nullptr) return std::nullopt;
  return text_view(item->value);
}

// A missing section ends the program.
const ValueSection& section_of(IniValues& values, std::string_view section) {
  if (values.last_section != nullptr && values.last_name == section) return *values.last_section;
  auto found = lookup_form(section) == Lookup::kTable ? values.section_at.find(section)
                                                      : values.section_at.end();
  if (found == values.section_at.end()) missing_section(values.filename, section);
  values.last_name = found->first;
  values.last_section = &values.sections[found->second];
  return *values.last_section;
}

std::optional<std::string_view> value_of(IniValues& values, std::string_view section,
                                         std::string_view key) {
  const ValueSection& found = section_of(values, section);
  if (lookup_form(key) != Lookup::kTable) return std::nullopt;
  return find_value(found, key);
}

// The value of list entry `index`, whose key is `key`.
std::optional<std::string_view> entry_of(IniStore& store, std::string_view section,
                                         std::uint32_t /*index*/, std::string_view key) {
  return value_of(store, section, key);
}

std::optional<std::string_view> entry_of(IniValues& values, std::string_view section,
                                         std::uint32_t index, std::string_view key) {
  const ValueSection& found = section_of(values, section);
  // The key of an index below 10^9 is a list key of that index (list_index).
  if (const ListedValue* listed = index < 1000000000u ? listed_value(found, index) : nullptr)
    return std::string_view(listed->data, listed->size);
  return find_value(found, key);
}

template <typename Store>
std::uint32_t nvalue(Store& store, std::string_view section, std::string_view key) {
  const std::optional<std::string_view> value = value_of(store, section, key);
  if (!value || value->empty()) return 0;
  char text[INI_TEXTSIZE];
  text_copy(text, *value);
  return strtoul32(text);
}

// Looks up list entry `index` and hands its elements to `take` (as
// INI_GetSArray splits them, at most `count`); -1 with the warning when it
// is missing.
template <typename Store, typename Take>
int list_entry(Store& store, std::string_view section, std::uint32_t index, int count, Take take) {
  char key[16] = "n";
  char* key_end = std::to_chars(key + 1, key + sizeof key - 1, index).ptr;
  *key_end = '\0';
  const std::string_view key_text(key, static_cast<std::size_t>(key_end - key));
  if (const std::optional<std::string_view> value = entry_of(store, section, index, key_text)) {
    ini_split(*value, count, take);
    return 0;
  }
  std::string name(section);
  platform_warning("warning: ini file %s: couldnt find key %s in section %s\n", store.filename, key,
                   name.c_str());
  return -1;
}

template <typename Store>
int list_entry(Store& store, std::string_view section, std::uint32_t index,
               char (*slots)[INI_TEXTSIZE], int count) {
  for (int i = 0; i < count; ++i) slots[i][0] = '\0';
  return list_entry(store, section, index, count,
                    [&](int at, std::string_view element) { text_copy(slots[at], element); });
}
}  // namespace

int INI_GetListElements(IniValues& values, std::string_view section, std::uint32_t index,
                        std::string_view* elements, int count) {
  for (int i = 0; i < count; ++i) elements[i] = {};
  return list_entry(values, section, index, count,
                    [&](int at, std::string_view element) { elements[at] = element; });
}

std::uint32_t INI_GetNValue(IniValues& values, std::string_view section, std::string_view key) {
  return nvalue(values, section, key);
}

int INI_GetListEntry(IniValues& values, std::string_view section, std::uint32_t index,
                     char (*slots)[INI_TEXTSIZE], int count) {
  return list_entry(values, section, index, slots, count);
}

int INI_GetSValue(IniStore& store, char* dest, std::size_t destsize, std::string_view section,
                  std::string_view key) {
  const IniItem* item = ini_lookup(store, section, key);
  text_copy(dest, destsize, item == nullptr ? "" : text_view(item->value));
  return item == nullptr ? -1 : 0;
}

std::uint32_t INI_GetNValue(IniStore& store, std::string_view section, std::string_view key) {
  return nvalue(store, section, key);
}

int INI_GetSArray(IniStore& store, char (*slots)[INI_TEXTSIZE], int maxcount,
                  std::string_view section, std::string_view key) {
  const IniItem* item = ini_lookup(store, section, key);
  if (item == nullptr) return -1;
  return ini_split(text_view(item->value), maxcount,
                   [&](int index, std::string_view element) { text_copy(slots[index], element); });
}

int INI_GetNArray(IniStore& store, std::int32_t* values, int maxcount, std::string_view section,
                  std::string_view key) {
  const IniItem* item = ini_lookup(store, section, key);
  return ini_split(item == nullptr ? "" : text_view(item->value), maxcount,
                   [&](int index, std::string_view element) {
                     std::string text(element);
                     values[index] = strtol32(text.c_str());
                   });
}

int INI_GetListEntry(IniStore& store, std::string_view section, std::uint32_t index,
                     char (*slots)[INI_TEXTSIZE], int count) {
  return list_entry(store, section, index, slots, count);
}
