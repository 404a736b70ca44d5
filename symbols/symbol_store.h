// Symbol store: named addresses and named address ranges of the target.
//
// A SymbolFile holds two lists, symbols and data zones, each doubly linked in
// insertion order; the file points at the newest record of each (the tail).
// Every lookup walks from the tail through `prev`, so the most recently added
// matching record wins. There is no index: the lists are plain records that
// callers may walk and change, and the lookups are linear scans.
//
// Each text field is an owned, NUL-terminated copy of unlimited length (the
// setters copy the caller's text; the caller keeps its own). Records, and
// the texts they are added with, live in blocks of memory that belong to the
// SymbolFile that made them; a text a setter gives is a
// heap copy of its own. Memory that cannot be obtained ends the program with the platform layer's
// allocation error. Records live until symbols_releasefile releases the SymbolFile that holds them;
// the program itself never releases the root. Nothing here prints anything. Texts passed in must
// not be null (an empty text is fine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Type flags of Symbol::type and DataZone::type. The store sets only
// SYM_REFERENCED; the readers give the others, and only SYM_SYSCALL changes
// how a lookup behaves.
constexpr std::uint32_t SYM_REGISTER = 0x1;
constexpr std::uint32_t SYM_LABEL = 0x2;
constexpr std::uint32_t SYM_ZONE = 0x4;
constexpr std::uint32_t SYM_REFERENCED = 0x8;
constexpr std::uint32_t SYM_ZONE_LW = 0x100;
constexpr std::uint32_t SYM_ZONE_U = 0x200;
constexpr std::uint32_t SYM_ZONE_L = 0x2000;
constexpr std::uint32_t SYM_ZONE_W = 0x4000;
constexpr std::uint32_t SYM_SYSCALL = 0x10000;

struct Symbol {
  Symbol* next;  // added after this one; null for the newest
  Symbol* prev;  // added before this one; null for the oldest
  char* name;
  char* comment;
  std::uint32_t address;
  std::uint32_t tag;  // second key, 0 for none; the number of a system call
  std::uint32_t type;
};

struct DataZone {
  DataZone* next;
  DataZone* prev;
  char* name;  // base of the offset names
  char* comment;
  std::uint32_t start;
  std::uint32_t tag;
  std::uint32_t end;  // inclusive
  std::uint32_t type;
};

struct SymbolFile {
  SymbolFile* next;  // created behind this one; null until then
  SymbolFile* prev;  // the one this was created behind; null for a root
  char* name;        // "default" for a root, null for a file behind another
  Symbol* symbols;   // newest Symbol, null while empty
  DataZone* zones;   // newest DataZone, null while empty
};

// The program's root SymbolFile; null until start-up creates it.
extern SymbolFile* core_symboltable;

// A new, empty SymbolFile. With `behind` null it is a root named "default".
// Otherwise it is unnamed, its `prev` is `behind` and `behind->next` is set to
// it (replacing what that held: pass the last file of a chain).
SymbolFile* symbols_makefile(SymbolFile* behind);
// Replaces the file's name with a copy of `name`.
void symbols_filesetname(SymbolFile* file, const char* name);

// Appends a blank Symbol (null texts, numbers 0) and makes it the tail.
Symbol* symbols_makesym(SymbolFile* file);
void symbols_symsetname(Symbol* sym, const char* name);
void symbols_symsetcomment(Symbol* sym, const char* comment);
// Appends a Symbol with copies of `name` and `comment`, each up to a NUL
// byte if it holds one. Records are never merged: the same address can be
// added any number of times.
Symbol* symbols_addsym(SymbolFile* file, std::uint32_t address, std::uint32_t tag,
                       std::string_view name, std::string_view comment, std::uint32_t type);
// As symbols_addsym, for a reader whose texts hold no NUL byte (fields it
// has cut from a checked line): they are copied whole, unsearched.
Symbol* symbols_addsym_whole(SymbolFile* file, std::uint32_t address, std::uint32_t tag,
                             std::string_view name, std::string_view comment, std::uint32_t type);

// Appends a blank DataZone and makes it the tail.
DataZone* symbols_makezone(SymbolFile* file);
void symbols_zonesetname(DataZone* zone, const char* name);
void symbols_zonesetcomment(DataZone* zone, const char* comment);
// Appends a DataZone over start..end (inclusive; note the argument order
// start, end, tag), the texts copied as symbols_addsym copies them. start
// above end is accepted and contains nothing.
DataZone* symbols_addzone(SymbolFile* file, std::uint32_t start, std::uint32_t end,
                          std::uint32_t tag, std::string_view name, std::string_view comment,
                          std::uint32_t type);
// As symbols_addzone, the texts taken whole as symbols_addsym_whole takes them.
DataZone* symbols_addzone_whole(SymbolFile* file, std::uint32_t start, std::uint32_t end,
                                std::uint32_t tag, std::string_view name, std::string_view comment,
                                std::uint32_t type);

// Releases `file` with all its records and texts, unlinking it from the files
// before and behind it. Null is accepted. A caller that releases
// core_symboltable sets it to null itself.
void symbols_releasefile(SymbolFile* file);

// Appends copies of every Symbol and DataZone of `from` behind the newest of
// `to`, in their order; `from` keeps its own records, so the caller may
// release it afterwards. Null texts become empty ones in the copies.
void symbols_appendfile(SymbolFile* to, const SymbolFile* from);

// Drops the records added to `file` behind `symbols` and `zones` (newest
// records the file had, null for none), as symbols_releasefile drops them;
// those make the file's tails again. The memory of dropped records made by
// symbols_addsym or symbols_addzone stays with the file until its release.
void symbols_dropnewer(SymbolFile* file, Symbol* symbols, DataZone* zones);

// The newest Symbol at `address`; with a non-zero `tag` its tag must equal it
// too (a Symbol with tag 0 does not match then). Any type is found. Null when
// none. Only `file` is searched, never the files chained to it.
Symbol* symbol_lookupsymbol(SymbolFile* file, std::uint32_t address, std::uint32_t tag);
// The newest Symbol with SYM_SYSCALL whose tag is `number`, at any address.
Symbol* symbol_lookupsyscall(SymbolFile* file, std::uint32_t number);
// The newest DataZone with start <= address <= end, skipping zones whose tag
// differs from a non-zero `tag`.
DataZone* symbol_lookupzone(SymbolFile* file, std::uint32_t address, std::uint32_t tag);

// Names `address` into `out` (`outsize` bytes, cut to fit and terminated when
// `outsize` > 0): the name of the Symbol found by symbol_lookupsymbol, else
// the containing zone's name with "+$" and the offset from its start in at
// least four lower-case hexadecimal digits. Sets SYM_REFERENCED on the record
// used and returns 0; returns -1 with `out` untouched when neither exists.
int symbol_addr2symstr(SymbolFile* file, std::uint32_t address, std::uint32_t tag, char* out,
                       std::size_t outsize);
// The comment of the Symbol, else of the containing zone, chosen as above,
// into `out` (cut to fit); 0 then. -1 with `out` emptied when neither exists.
// Sets no flag.
int symbol_addr2comment(SymbolFile* file, std::uint32_t address, std::uint32_t tag, char* out,
                        std::size_t outsize);

// How an address inside a zone is named: "+$" and its offset from the zone's
// start in at least four lower-case hexadecimal digits, behind the zone's
// name. symbols_zoneoffset writes the offset part (at most 11 characters and
// the terminator); symbols_zonetext the whole name, cut to fit `out`
// (nothing written when `outsize` is 0).
constexpr std::size_t SYMBOLS_ZONEOFFSETSIZE = 12;
void symbols_zoneoffset(const DataZone& zone, std::uint32_t address,
                        char (&out)[SYMBOLS_ZONEOFFSETSIZE]);
void symbols_zonetext(const DataZone& zone, std::uint32_t address, char* out, std::size_t outsize);

template <std::size_t N>
int symbol_addr2symstr(SymbolFile* file, std::uint32_t address, std::uint32_t tag, char (&out)[N]) {
  return symbol_addr2symstr(file, address, tag, out, N);
}

template <std::size_t N>
int symbol_addr2comment(SymbolFile* file, std::uint32_t address, std::uint32_t tag,
                        char (&out)[N]) {
  return symbol_addr2comment(file, address, tag, out, N);
}
