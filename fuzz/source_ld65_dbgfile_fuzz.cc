// Arbitrary bytes as an ld65 debug file (ld65 --dbgfile), and the label
// file's break lines the same reader module reads.
#include "source_lines_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_source_lines("version\tmajor=2,minor=0\n", data, size);
}
