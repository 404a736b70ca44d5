// How an assembly runs: the options of redod-asm's command line and the
// bounds of a pass.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct AsmOptions {
  bool petscii = false;                                        // -a
  std::vector<std::string> includes;                           // -I folders, in order
  std::vector<std::pair<std::string, std::uint16_t>> defines;  // -D
  bool listing = false;                                        // keep listing rows
  // Bounds of one pass, so that no source runs for ever: lines assembled
  // (loop bodies counted each time) and bytes of macro expansions.
  std::uint64_t maxLines = std::uint64_t{1} << 24;
  std::uint64_t maxExpansion = std::uint64_t{1} << 26;
};
