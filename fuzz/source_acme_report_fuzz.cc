// Arbitrary bytes as an ACME report (acme -r).
#include "source_lines_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_source_lines("\n; ******** Source: fuzz.a\n", data, size);
}
