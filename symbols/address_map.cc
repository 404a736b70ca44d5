/*
 * Finds the symbol or data zone that names an address, using two sorted tables built from a
 * SymbolFile's linked lists. addrmap_build keeps the newest symbol of each address and turns
 * overlapping zones into separate runs; lookups then search by halving, symbols before zones. The
 * tables point into the file's own records, so the map must be rebuilt after symbols or zones
 * change and not be used once they are freed. The two naming calls also set SYM_REFERENCED on the
 * record they used.
 */
#include "address_map.h"

#include <algorithm>
#include <numeric>

#include "../platform/textcopy.h"

namespace {
const char* text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// The newest Symbol per address: the walk meets the newest first, and a
// stable sort keeps that order among equal addresses.
void build_symbols(SymbolAddressMap* map, const SymbolFile* file) {
  for (Symbol* sym = file->symbols; sym != nullptr; sym = sym->prev) {
    map->symbols.push_back({sym->address, sym});
  }
  std::stable_sort(
      map->symbols.begin(), map->symbols.end(),
      [](const AddressMapSymbol& a, const AddressMapSymbol& b) { return a.address < b.address; });
  // std::unique keeps the first of equal neighbours, which after the stable sort is the newest.
  auto last = std::unique(
      map->symbols.begin(), map->symbols.end(),
      [](const AddressMapSymbol& a, const AddressMapSymbol& b) { return a.address == b.address; });
  map->symbols.erase(last, map->symbols.end());
}

// The zones cut the address space into pieces between their bounds; each
// piece belongs to the newest zone that covers it. Zones are taken newest
// first and each claims only the pieces no newer zone has claimed, found
// through a skip list of "next unclaimed piece" links, so every piece is
// claimed once however the zones overlap.
void build_zones(SymbolAddressMap* map, const SymbolFile* file) {
  std::vector<DataZone*> zones;
  std::vector<std::uint64_t> bounds;  // piece i is bounds[i] .. bounds[i+1]-1
  for (DataZone* zone = file->zones; zone != nullptr; zone = zone->prev) {
    if (zone->start > zone->end) continue;  // contains nothing
    zones.push_back(zone);
    bounds.push_back(zone->start);
    // Computed in 64 bits, because end + 1 would wrap to 0 for a zone that ends at 0xFFFFFFFF.
    bounds.push_back(std::uint64_t{zone->end} + 1);
  }
  if (zones.empty()) return;
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  std::size_t pieces = bounds.size() - 1;
  std::vector<DataZone*> owner(pieces, nullptr);
  // The extra last link always points to itself, so a search that runs past the final piece stops
  // there.
  std::vector<std::size_t> next_free(pieces + 1);
  std::iota(next_free.begin(), next_free.end(), std::size_t{0});
  auto find_free = [&next_free](std::size_t i) {
    std::size_t root = i;
    while (next_free[root] != root) root = next_free[root];
    // Points every link passed straight at the result, which keeps later searches short.
    while (next_free[i] != root) {
      std::size_t up = next_free[i];
      next_free[i] = root;
      i = up;
    }
    return root;
  };
  // With a newer zone 10-19 over an older 0-29 the bounds are 0, 10, 20, 30. The newer zone claims
  // the middle piece, and the older one skips it and gets 0-9 and 20-29.
  for (DataZone* zone : zones) {
    std::size_t first =
        std::lower_bound(bounds.begin(), bounds.end(), zone->start) - bounds.begin();
    std::size_t stop =
        std::lower_bound(bounds.begin(), bounds.end(), std::uint64_t{zone->end} + 1) -
        bounds.begin();
    for (std::size_t i = find_free(first); i < stop; i = find_free(i)) {
      owner[i] = zone;
      next_free[i] = i + 1;
    }
  }
  for (std::size_t i = 0; i < pieces; ++i) {
    if (owner[i] == nullptr) continue;
    auto first = static_cast<std::uint32_t>(bounds[i]);
    auto last = static_cast<std::uint32_t>(bounds[i + 1] - 1);
    DataZone* zone = owner[i];
    // Joins neighbouring pieces of one zone, split by the bounds of an older zone hidden beneath
    // it: 0-29 over 10-19 gives one run again.
    if (!map->zones.empty() && map->zones.back().zone == zone &&
        std::uint64_t{map->zones.back().last} + 1 == first) {
      map->zones.back().last = last;
    } else {
      map->zones.push_back({first, last, zone});
    }
  }
}

DataZone* find_zone(const SymbolAddressMap* map, std::uint32_t address) {
  // Runs do not overlap, so only the last one starting at or before the address can hold it; the
  // check of its end rules out gaps.
  auto run = std::upper_bound(
      map->zones.begin(), map->zones.end(), address,
      [](std::uint32_t value, const AddressMapZoneRun& r) { return value < r.first; });
  if (run == map->zones.begin()) return nullptr;
  --run;
  return address <= run->last ? run->zone : nullptr;
}
}  // namespace

void addrmap_build(SymbolAddressMap* map, SymbolFile* file) {
  // Emptying first allows building again over an old map, and a null file leaves it empty.
  addrmap_release(map);
  if (file == nullptr) return;
  build_symbols(map, file);
  build_zones(map, file);
}

int addrmap_symstr(SymbolAddressMap* map, std::uint32_t address, char* out, std::size_t outsize) {
  if (Symbol* sym = addrmap_symbol(map, address); sym != nullptr) {
    text_copy(out, outsize, text_or_empty(sym->name));
    sym->type |= SYM_REFERENCED;
    return 0;
  }
  if (DataZone* zone = find_zone(map, address); zone != nullptr) {
    symbols_zonetext(*zone, address, out, outsize);
    zone->type |= SYM_REFERENCED;
    return 0;
  }
  // Neither symbol nor zone: out keeps its content and nothing is marked.
  return -1;
}

int addrmap_appendname(SymbolAddressMap* map, std::uint32_t address, std::string* out) {
  if (Symbol* sym = addrmap_symbol(map, address); sym != nullptr) {
    out->append(text_or_empty(sym->name));
    sym->type |= SYM_REFERENCED;
    return 0;
  }
  if (DataZone* zone = find_zone(map, address); zone != nullptr) {
    char offset[SYMBOLS_ZONEOFFSETSIZE];
    symbols_zoneoffset(*zone, address, offset);
    out->append(text_or_empty(zone->name)).append(offset);
    zone->type |= SYM_REFERENCED;
    return 0;
  }
  return -1;
}

Symbol* addrmap_symbol(const SymbolAddressMap* map, std::uint32_t address) {
  auto entry = std::lower_bound(
      map->symbols.begin(), map->symbols.end(), address,
      [](const AddressMapSymbol& e, std::uint32_t value) { return e.address < value; });
  if (entry == map->symbols.end() || entry->address != address) return nullptr;
  return entry->symbol;
}

// Drops only the tables; the symbols and zones they point to are left alone.
void addrmap_release(SymbolAddressMap* map) {
  map->symbols.clear();
  map->symbols.shrink_to_fit();
  map->zones.clear();
  map->zones.shrink_to_fit();
}
