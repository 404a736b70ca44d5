#include "symbols/address_map.h"

void addrmap_build(SymbolAddressMap* map, SymbolFile* /*file*/) { addrmap_release(map); }

int addrmap_symstr(SymbolAddressMap* /*map*/, std::uint32_t /*address*/, char* /*out*/,
                   std::size_t /*outsize*/) {
  return -1;
}

Symbol* addrmap_symbol(const SymbolAddressMap* /*map*/, std::uint32_t /*address*/) {
  return nullptr;
}

void addrmap_release(SymbolAddressMap* map) {
  map->symbols.clear();
  map->zones.clear();
}
