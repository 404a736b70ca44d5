// Arbitrary bytes as an INI-format symbol file, then a lookup of every loaded record; the
// store is released after each input.
#include <cstdint>

#include "../symbols/symbol_ini_reader.h"
#include "symbol_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_symbol_reader("symbol_ini_fuzz", sym_ini_readfile, data, size);
}
