#include "redod/symbols/symbol_store.h"

#include <cstdio>
#include <cstring>

#include "redod/platform/memory.h"
#include "redod/platform/textcopy.h"

SymbolFile* core_symboltable = nullptr;

namespace {
// Replaces an owned text field with a fresh heap copy of `text`.
void set_text(char*& field, const char* text) {
  std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(platform_calloc(length + 1));
  std::memcpy(copy, text, length);
  platform_free(field);
  field = copy;
}

// A blank record from symbols_makesym or symbols_makezone has no texts yet.
const char* text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// Appends a blank record behind the list's tail and makes it the tail.
template <typename Record>
Record* append_blank(Record*& tail) {
  Record* record = platform_new<Record>();
  record->prev = tail;
  if (tail != nullptr) tail->next = record;
  tail = record;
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

Symbol* symbols_makesym(SymbolFile* file) { return append_blank(file->symbols); }

void symbols_symsetname(Symbol* sym, const char* name) { set_text(sym->name, name); }
void symbols_symsetcomment(Symbol* sym, const char* comment) { set_text(sym->comment, comment); }

Symbol* symbols_addsym(SymbolFile* file, std::uint32_t address, std::uint32_t tag, const char* name,
                       const char* comment, std::uint32_t type) {
  Symbol* sym = symbols_makesym(file);
  symbols_symsetname(sym, name);
  symbols_symsetcomment(sym, comment);
  sym->address = address;
  sym->tag = tag;
  sym->type = type;
  return sym;
}

DataZone* symbols_makezone(SymbolFile* file) { return append_blank(file->zones); }

void symbols_zonesetname(DataZone* zone, const char* name) { set_text(zone->name, name); }
void symbols_zonesetcomment(DataZone* zone, const char* comment) {
  set_text(zone->comment, comment);
}

DataZone* symbols_addzone(SymbolFile* file, std::uint32_t start, std::uint32_t end,
                          std::uint32_t tag, const char* name, const char* comment,
                          std::uint32_t type) {
  DataZone* zone = symbols_makezone(file);
  symbols_zonesetname(zone, name);
  symbols_zonesetcomment(zone, comment);
  zone->start = start;
  zone->end = end;
  zone->tag = tag;
  zone->type = type;
  return zone;
}

void symbols_releasefile(SymbolFile* file) {
  if (file == nullptr) return;
  // Iterative walks: a list of a million records must not cost a deep stack.
  for (Symbol* sym = file->symbols; sym != nullptr;) {
    Symbol* older = sym->prev;
    platform_free(sym->name);
    platform_free(sym->comment);
    delete sym;
    sym = older;
  }
  for (DataZone* zone = file->zones; zone != nullptr;) {
    DataZone* older = zone->prev;
    platform_free(zone->name);
    platform_free(zone->comment);
    delete zone;
    zone = older;
  }
  if (file->prev != nullptr) file->prev->next = file->next;
  if (file->next != nullptr) file->next->prev = file->prev;
  platform_free(file->name);
  delete file;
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

int symbol_addr2symstr(SymbolFile* file, std::uint32_t address, std::uint32_t tag, char* out,
                       std::size_t outsize) {
  if (Symbol* sym = symbol_lookupsymbol(file, address, tag); sym != nullptr) {
    text_copy(out, outsize, text_or_empty(sym->name));
    sym->type |= SYM_REFERENCED;
    return 0;
  }
  if (DataZone* zone = symbol_lookupzone(file, address, tag); zone != nullptr) {
    // snprintf cuts at the buffer's end; with no room it writes nothing.
    if (outsize > 0) {
      std::snprintf(out, outsize, "%s+$%04lx", text_or_empty(zone->name),
                    static_cast<unsigned long>(address - zone->start));
    }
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
