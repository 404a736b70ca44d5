// Writes the assembler benchmark's source (bench/asm_source.h) to standard
// output: asm_source_gen [LINES], 65,534 lines by default.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "asm_source.h"

int main(int argc, char** argv) {
  const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 65534;
  const std::string text = asm_bench_source(lines);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
