// Arbitrary bytes as a linker map, then a lookup of every loaded record; the
// store is released after each input.
#include <cstdint>

#include "../symbols/linker_map_reader.h"
#include "symbol_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_symbol_reader("linker_map_fuzz", sym_katanamap_readfile, data, size);
}
