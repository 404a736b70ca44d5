// The workload the disassembler and monitor benchmarks share: c64 memory of
// random bytes (so every opcode and operand shows up) and a label file of
// 40,000 labels at random addresses.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "../target/target_access.h"

constexpr int kWorkloadLabels = 40000;

// A file name of this process under /tmp, for `name`.
inline std::string workload_scratch(const char* bench, const char* name) {
  return std::string("/tmp/") + bench + "." + std::to_string(getpid()) + "." + name;
}

// Fills the 64 KiB of the selected 16-bit target with random bytes and
// writes a label file of kWorkloadLabels "al C:ADDR .label_N" lines to
// `path`, both from one generator seeded alike every time.
inline void workload_make(const std::string& path) {
  std::mt19937 rng(64);
  for (std::uint32_t a = 0; a < 0x10000; ++a) target_writebyte(a, static_cast<int>(rng()));
  std::string text;
  char line[48];
  for (int i = 0; i < kWorkloadLabels; ++i) {
    std::snprintf(line, sizeof line, "al C:%04X .label_%05d\n",
                  static_cast<unsigned>(rng() & 0xFFFF), i);
    text += line;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}
