// Address map: the names of addresses from one walk of a SymbolFile.
//
// The store's lookups walk whole lists, so naming thousands of addresses
// through them costs thousands of walks. A SymbolAddressMap walks the file's
// two lists once and then answers exactly as symbol_addr2symstr(file,
// address, 0, ...) and symbol_lookupsymbol(file, address, 0) answer at the
// time of the walk: the newest Symbol at an address, else the newest zone
// that contains it, named "+$" and at least four lower-case hexadecimal
// digits of the offset, as the store formats it.
//
// The map points into the store: it holds no copies of names. The file and
// its records must stay as they were at the build, and live, for as long as
// the map is used; a caller that changes the store builds the map again (the
// monitor builds one per command).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "symbol_store.h"

// One address and the newest Symbol there.
struct AddressMapSymbol {
  std::uint32_t address;
  Symbol* symbol;
};

// One run of addresses first .. last (inclusive) that all fall into the same
// newest zone.
struct AddressMapZoneRun {
  std::uint32_t first;
  std::uint32_t last;
  DataZone* zone;
};

struct SymbolAddressMap {
  std::vector<AddressMapSymbol> symbols;  // ascending address, one entry each
  std::vector<AddressMapZoneRun> zones;   // ascending, disjoint runs
};

// Fills `map` (whatever it held is dropped) from one walk of both lists of
// `file`. A null file gives a map that names nothing.
void addrmap_build(SymbolAddressMap* map, SymbolFile* file);

// As symbol_addr2symstr(file, address, 0, out, outsize): writes the name into
// `out` (cut to fit and terminated when outsize > 0), sets SYM_REFERENCED on
// the Symbol or zone it names the address by, and returns 0; returns -1 with
// `out` untouched when the address has no name.
int addrmap_symstr(SymbolAddressMap* map, std::uint32_t address, char* out, std::size_t outsize);

template <std::size_t N>
int addrmap_symstr(SymbolAddressMap* map, std::uint32_t address, char (&out)[N]) {
  return addrmap_symstr(map, address, out, N);
}

// The same name, uncut, appended to `out`; the same flag is set. Returns 0,
// or -1 with `out` unchanged when the address has no name.
int addrmap_appendname(SymbolAddressMap* map, std::uint32_t address, std::string* out);

// As symbol_lookupsymbol(file, address, 0): the newest Symbol at `address`,
// or null. Sets no flag.
Symbol* addrmap_symbol(const SymbolAddressMap* map, std::uint32_t address);

// Drops the map's contents; the store is not touched. The map may be built
// again afterwards.
void addrmap_release(SymbolAddressMap* map);
