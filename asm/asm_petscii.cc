#include "redod/asm/asm_petscii.h"

namespace {
struct UnicodeRow {
  std::uint32_t code;
  std::uint8_t petscii;
};

// clang-format off
constexpr UnicodeRow kSpecial[] = {
  {0x00A3, 0x5C},  // pound sign
  {0x2191, 0x5E},  // up arrow
  {0x2190, 0x5F},  // left arrow
  {0x03C0, 0xFF},  // pi
};
// clang-format on

std::uint32_t read_utf8(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<std::uint8_t>(text[pos]);
  std::size_t need = 0;
  std::uint32_t code = b0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    code = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    code = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    code = b0 & 0x07u;
  }
  if (need == 0 || pos + need >= text.size()) {
    ++pos;
    return b0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<std::uint8_t>(text[pos + i]);
    if ((b & 0xC0u) != 0x80u) {
      ++pos;
      return b0;
    }
    code = (code << 6) | (b & 0x3Fu);
  }
  pos += need + 1;
  return code;
}
}  // namespace

int asm_charbyte(std::string_view text, std::size_t& pos, bool petscii, std::uint8_t* out) {
  if (!petscii) {
    *out = static_cast<std::uint8_t>(text[pos++]);
    return 0;
  }
  const std::uint32_t code = read_utf8(text, pos);
  if (code >= 'a' && code <= 'z') {
    *out = static_cast<std::uint8_t>(code - 0x20);
    return 0;
  }
  if (code >= 'A' && code <= 'Z') {
    *out = static_cast<std::uint8_t>(code + 0x80);
    return 0;
  }
  if ((code >= 0x20 && code <= 0x40 && code != '"') || code == '[' || code == ']') {
    *out = static_cast<std::uint8_t>(code);
    return 0;
  }
  for (const UnicodeRow& row : kSpecial) {
    if (row.code == code) {
      *out = row.petscii;
      return 0;
    }
  }
  *out = 0;
  return -1;
}
