// Byte strings for the tests of files and memory.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// The low 8 bits of each value, in order.
inline std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

// `count` bytes of a pattern that never repeats within 256 bytes; another
// seed gives other bytes.
inline std::string pattern(std::size_t count, int seed = 1) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char>((i * 7 + seed) & 0xFF));
  return text;
}
