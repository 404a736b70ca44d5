// Arbitrary bytes as the XML debug file of redod-asm --debug-info.
#include "source_lines_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_source_lines("<C64debugger version=\"1.0\">\n", data, size);
}
