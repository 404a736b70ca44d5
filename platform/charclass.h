// Character classes of the toolkit's texts: 7-bit ASCII, the same whatever
// the host's locale, so a byte of 0x80 and above is never a letter, a
// graphic or a printable character.
#pragma once

#include <string_view>

// A character that shows ink: '!' (33) to '~' (126); the blank is not one.
constexpr bool is_graphic(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 33 && code <= 126;
}

// A graphic character or the blank: ' ' (32) to '~' (126).
constexpr bool is_printable(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 126;
}

// 'a' to 'z' as 'A' to 'Z'; every other character as it is.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of a hexadecimal digit ('0'-'9', 'a'-'f', 'A'-'F'); -1 for any
// other character.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `a` and `b` are the same name in either case (ASCII letters only):
// how command, register and keyword names are matched.
constexpr bool names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}
