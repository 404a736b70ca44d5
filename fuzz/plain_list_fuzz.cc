// Arbitrary bytes as a plain symbol list, then a lookup of every loaded record; the
// store is released after each input.
#include <cstdint>

#include "../symbols/plain_list_reader.h"
#include "symbol_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_symbol_reader("plain_list_fuzz", sym_vemo_readfile, data, size);
}
