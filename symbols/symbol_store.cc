#include "symbol_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "../platform/memory.h"
#include "../platform/pool.h"
#include "../platform/textcopy.h"

SymbolFile* core_symboltable = nullptr;

namespace {
// Records, and the texts they are made with, come from a pool that belongs
// to their file: a file of 40,000 symbols would otherwise take 120,000 heap
// blocks and a page fault for every few dozen of them. A text that a setter
// replaces stays in its block until the file is released; what did not come
// from a block (a setter's copy, a record a caller made) is released on its
// own.
std::unordered_map<const SymbolFile*, PlatformPool> pools;
// The blocks of every pool by their start, for the setters and the release,
// which are given a record but not the file whose block holds it.
std::map<const char*, std::size_t> block_sizes;

// The pool asked for last: records come in runs for one file. Cleared with
// the pool.
const SymbolFile* last_file = nullptr;
PlatformPool* last_pool = nullptr;
PoolBlock last_block{nullptr, 0};  // the block in use of last_pool

bool from_pool(const void* p) {
  const auto* at = static_cast<const char*>(p);
  auto next = block_sizes.upper_bound(at);
  if (next == block_sizes.begin()) return false;
  --next;
  const auto offset =
      reinterpret_cast<std::uintptr_t>(at) - reinterpret_cast<std::uintptr_t>(next->first);
  return offset < next->second;
}

// `size` zero-filled bytes at `align` from the file's blocks, the pool
// looked up and a block made out of line.
[[gnu::noinline]] void* pool_take_slow(const SymbolFile* file, std::size_t size,
                                       std::size_t align) {
  if (file != last_file || last_pool == nullptr) {
    last_pool = &pools[file];
    last_file = file;
  }
  PlatformPool& pool = *last_pool;
  const std::size_t blocks = pool.blocks.size();
  void* taken = platform_pool_take(pool, size, align);
  if (pool.blocks.size() != blocks)
    block_sizes.emplace(pool.blocks.back().base, pool.blocks.back().size);
  last_block = pool.blocks.back();
  return taken;
}

// Inline: a reader takes a piece for every record; most come from the block
// the last one came from.
inline void* pool_take(const SymbolFile* file, std::size_t size, std::size_t align) {
  if (file == last_file && last_pool != nullptr) {
    PlatformPool& pool = *last_pool;
    const std::size_t at = (pool.used + align - 1) & ~(align - 1);
    if (at <= last_block.size && size <= last_block.size - at) {
      pool.used = at + size;
      return last_block.base + at;
    }
  }
  return pool_take_slow(file, size, align);
}

// `text` up to a NUL byte, if it holds one.
std::string_view stored_text(std::string_view text) {
  return text.substr(0, std::min(text.size(), text.find('\0')));
}

// Copies `size` bytes from `from` to `to`: inline for the name and comment
// of a typical record, as two overlapping halves that stay inside both
// ranges.
inline void copy_bytes(char* to, const char* from, std::size_t size) {
  if (size >= 16 && size <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else {
    std::memcpy(to, from, size);
  }
}

// Copies `text` (no NUL byte in it) to `at` with its terminator; returns the
// byte behind it.
char* put_text(char* at, std::string_view text) {
  // An empty view may have no data at all.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return at + text.size() + 1;
}

void release_pool(const SymbolFile* file) {
  auto found = pools.find(file);
  if (found == pools.end()) return;
  for (const PoolBlock& block : found->second.blocks) block_sizes.erase(block.base);
  platform_pool_release(found->second);
  if (&found->second == last_pool) last_pool = nullptr;
  pools.erase(found);
}

// A text or record that is not in a block is the heap's.
void release_text(char* text) {
  if (!from_pool(text)) platform_free(text);
}

template <typename Record>
void release_record(Record* record) {
  if (!from_pool(record)) delete record;
}

// Replaces an owned text field with a fresh heap copy of `text`.
void set_text(char*& field, const char* text) {
  std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(platform_calloc(length + 1));
  std::memcpy(copy, text, length);
  release_text(field);
  field = copy;
}

// A blank record from symbols_makesym or symbols_makezone has no texts yet.
const char* text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// Appends a record behind the list's tail and makes it the tail, with room
// for `extra` bytes behind it.
template <typename Record>
inline Record* append_record(const SymbolFile* file, Record*& tail, std::size_t extra) {
  // Zero-filled, as a value-initialised plain record is.
  Record* record = static_cast<Record*>(pool_take(file, sizeof(Record) + extra, alignof(Record)));
  record->prev = tail;
  if (tail != nullptr) tail->next = record;
  tail = record;
  return record;
}

template <typename Record>
Record* append_blank(const SymbolFile* file, Record*& tail) {
  return append_record(file, tail, 0);
}

// Appends a record with copies of `name` and `comment` (no NUL byte in
// either), which live in the bytes behind it: one piece of the pool a
// record. Always inline, so that the copy costs no call of its own.
template <typename Record>
[[gnu::always_inline]] inline Record* append_named(const SymbolFile* file, Record*& tail,
                                                   std::string_view name,
                                                   std::string_view comment) {
  Record* record = append_record(file, tail, name.size() + comment.size() + 2);
  char* texts = reinterpret_cast<char*>(record + 1);
  record->name = texts;
  record->comment = texts + name.size() + 1;
  // A reader's fields often stand one separator apart in its line: one copy
  // takes both, and the separator's place gets the terminator.
  if (!name.empty() && comment.data() == name.data() + name.size() + 1) {
    copy_bytes(texts, name.data(), name.size() + 1 + comment.size());
    texts[name.size()] = '\0';
    record->comment[comment.size()] = '\0';
  } else {
    put_text(put_text(texts, name), comment);
  }
  return record;
}

}  // namespace

SymbolFile* symbols_makefile(SymbolFile* behind) {
  SymbolFile* file = platform_new<SymbolFile>();
  if (behind != nullptr) {
    file->prev = behind;
    behind->next = file;
  } else {
    symbols_filesetname(file, "default");
  }
  return file;
}

void symbols_filesetname(SymbolFile* file, const char* name) { set_text(file->name, name); }

Symbol* symbols_makesym(SymbolFile* file) { return append_blank(file, file->symbols); }

void symbols_symsetname(Symbol* sym, const char* name) { set_text(sym->name, name); }
void symbols_symsetcomment(Symbol* sym, const char* comment) { set_text(sym->comment, comment); }

Symbol* symbols_addsym(SymbolFile* file, std::uint32_t address, std::uint32_t tag,
                       std::string_view name, std::string_view comment, std::uint32_t type) {
  return symbols_addsym_whole(file, address, tag, stored_text(name), stored_text(comment), type);
}

Symbol* symbols_addsym_whole(SymbolFile* file, std::uint32_t address, std::uint32_t tag,
                             std::string_view name, std::string_view comment, std::uint32_t type) {
  Symbol* sym = append_named(file, file->symbols, name, comment);
  sym->address = address;
  sym->tag = tag;
  sym->type = type;
  return sym;
}

DataZone* symbols_makezone(SymbolFile* file) { return append_blank(file, file->zones); }

void symbols_zonesetname(DataZone* zone, const char* name) { set_text(zone->name, name); }
void symbols_zonesetcomment(DataZone* zone, const char* comment) {
  set_text(zone->comment, comment);
}

DataZone* symbols_addzone(SymbolFile* file, std::uint32_t start, std::uint32_t end,
                          std::uint32_t tag, std::string_view name, std::string_view comment,
                          std::uint32_t type) {
  return symbols_addzone_whole(file, start, end, tag, stored_text(name), stored_text(comment),
                               type);
}

DataZone* symbols_addzone_whole(SymbolFile* file, std::uint32_t start, std::uint32_t end,
                                std::uint32_t tag, std::string_view name, std::string_view comment,
                                std::uint32_t type) {
  DataZone* zone = append_named(file, file->zones, name, comment);
  zone->start = start;
  zone->end = end;
  zone->tag = tag;
  zone->type = type;
  return zone;
}

namespace {
// Releases the records of a list from its tail back to `keep`, which becomes
// the tail. Iterative: a list of a million records must not cost a deep
// stack.
template <typename Record>
void drop_newer(Record*& tail, Record* keep) {
  while (tail != nullptr && tail != keep) {
    Record* older = tail->prev;
    release_text(tail->name);
    release_text(tail->comment);
    release_record(tail);
    tail = older;
  }
  if (tail != nullptr) tail->next = nullptr;
}
}  // namespace

void symbols_releasefile(SymbolFile* file) {
  if (file == nullptr) return;
  drop_newer(file->symbols, static_cast<Symbol*>(nullptr));
  drop_newer(file->zones, static_cast<DataZone*>(nullptr));
  release_pool(file);
  if (file->prev != nullptr) file->prev->next = file->next;
  if (file->next != nullptr) file->next->prev = file->prev;
  platform_free(file->name);
  delete file;
}

void symbols_dropnewer(SymbolFile* file, Symbol* symbols, DataZone* zones) {
  drop_newer(file->symbols, symbols);
  drop_newer(file->zones, zones);
}

Symbol* symbol_lookupsymbol(SymbolFile* file, std::uint32_t address, std::uint32_t tag) {
  for (Symbol* sym = file->symbols; sym != nullptr; sym = sym->prev) {
    if (sym->address == address && (tag == 0 || sym->tag == tag)) return sym;
  }
  return nullptr;
}

Symbol* symbol_lookupsyscall(SymbolFile* file, std::uint32_t number) {
  for (Symbol* sym = file->symbols; sym != nullptr; sym = sym->prev) {
    if ((sym->type & SYM_SYSCALL) != 0 && sym->tag == number) return sym;
  }
  return nullptr;
}

DataZone* symbol_lookupzone(SymbolFile* file, std::uint32_t address, std::uint32_t tag) {
  for (DataZone* zone = file->zones; zone != nullptr; zone = zone->prev) {
    if (tag != 0 && zone->tag != tag) continue;
    if (zone->start <= address && address <= zone->end) return zone;
  }
  return nullptr;
}

void symbols_zoneoffset(const DataZone& zone, std::uint32_t address,
                        char (&out)[SYMBOLS_ZONEOFFSETSIZE]) {
  std::snprintf(out, sizeof out, "+$%04lx", static_cast<unsigned long>(address - zone.start));
}

void symbols_zonetext(const DataZone& zone, std::uint32_t address, char* out, std::size_t outsize) {
  if (outsize == 0) return;
  char offset[SYMBOLS_ZONEOFFSETSIZE];
  symbols_zoneoffset(zone, address, offset);
  text_copy(out, outsize, text_or_empty(zone.name));
  text_append(out, outsize, offset);
}

int symbol_addr2symstr(SymbolFile* file, std::uint32_t address, std::uint32_t tag, char* out,
                       std::size_t outsize) {
  if (Symbol* sym = symbol_lookupsymbol(file, address, tag); sym != nullptr) {
    text_copy(out, outsize, text_or_empty(sym->name));
    sym->type |= SYM_REFERENCED;
    return 0;
  }
  if (DataZone* zone = symbol_lookupzone(file, address, tag); zone != nullptr) {
    symbols_zonetext(*zone, address, out, outsize);
    zone->type |= SYM_REFERENCED;
    return 0;
  }
  return -1;
}

int symbol_addr2comment(SymbolFile* file, std::uint32_t address, std::uint32_t tag, char* out,
                        std::size_t outsize) {
  if (Symbol* sym = symbol_lookupsymbol(file, address, tag); sym != nullptr) {
    text_copy(out, outsize, text_or_empty(sym->comment));
    return 0;
  }
  if (DataZone* zone = symbol_lookupzone(file, address, tag); zone != nullptr) {
    text_copy(out, outsize, text_or_empty(zone->comment));
    return 0;
  }
  text_copy(out, outsize, "");
  return -1;
}

namespace {
template <typename Record>
const Record* oldest_of(const Record* tail) {
  if (tail == nullptr) return nullptr;
  while (tail->prev != nullptr) tail = tail->prev;
  return tail;
}
}  // namespace

void symbols_appendfile(SymbolFile* to, const SymbolFile* from) {
  // Copied, not relinked: records live in memory that belongs to the file
  // that made them.
  for (const Symbol* sym = oldest_of(from->symbols); sym != nullptr; sym = sym->next) {
    symbols_addsym(to, sym->address, sym->tag, text_or_empty(sym->name),
                   text_or_empty(sym->comment), sym->type);
  }
  for (const DataZone* zone = oldest_of(from->zones); zone != nullptr; zone = zone->next) {
    symbols_addzone(to, zone->start, zone->end, zone->tag, text_or_empty(zone->name),
                    text_or_empty(zone->comment), zone->type);
  }
}
