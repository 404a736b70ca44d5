/*
 * Gives the byte for the character at a position of a text and moves the position behind it. Raw
 * mode copies one byte; otherwise read_utf8 decodes a code point, which is tried against the
 * letter ranges, then the ASCII codes that stay as they are, then kSpecial. Both ways read
 * text[pos] before any bounds check, so pos must be below text.size().
 */
#include "asm_petscii.h"

namespace {
struct UnicodeRow {
  std::uint32_t code;
  std::uint8_t petscii;
};

// clang-format off
// The characters beyond ASCII that have a code, as the reference encodes
// them (two are other forms of ';' and 'K').
constexpr UnicodeRow kSpecial[] = {
  {0x000A3, 0x5C},  // £
  {0x0037E, 0x3B},  // ;
  {0x003C0, 0xFF},  // π
  {0x0212A, 0xCB},  // K
  {0x02190, 0x5F},  // ←
  {0x02191, 0x5E},  // ↑
  {0x02500, 0xC0},  // ─
  {0x02502, 0xDD},  // │
  {0x0250C, 0xB0},  // ┌
  {0x02510, 0xAE},  // ┐
  {0x02514, 0xAD},  // └
  {0x02518, 0xBD},  // ┘
  {0x0251C, 0xAB},  // ├
  {0x02524, 0xB3},  // ┤
  {0x0252C, 0xB2},  // ┬
  {0x02534, 0xB1},  // ┴
  {0x0253C, 0xDB},  // ┼
  {0x0256D, 0xD5},  // ╭
  {0x0256E, 0xC9},  // ╮
  {0x0256F, 0xCB},  // ╯
  {0x02570, 0xCA},  // ╰
  {0x02571, 0xCE},  // ╱
  {0x02572, 0xCD},  // ╲
  {0x02573, 0xD6},  // ╳
  {0x02581, 0xA4},  // ▁
  {0x02582, 0xAF},  // ▂
  {0x02583, 0xB9},  // ▃
  {0x02584, 0xA2},  // ▄
  {0x0258C, 0xA1},  // ▌
  {0x0258D, 0xB5},  // ▍
  {0x0258E, 0xB4},  // ▎
  {0x0258F, 0xA5},  // ▏
  {0x02592, 0xA6},  // ▒
  {0x02594, 0xA3},  // ▔
  {0x02595, 0xA7},  // ▕
  {0x02596, 0xBB},  // ▖
  {0x02597, 0xAC},  // ▗
  {0x02598, 0xBE},  // ▘
  {0x0259A, 0xBF},  // ▚
  {0x0259D, 0xBC},  // ▝
  {0x025CB, 0xD7},  // ○
  {0x025CF, 0xD1},  // ●
  {0x025E4, 0xA9},  // ◤
  {0x025E5, 0xDF},  // ◥
  {0x02660, 0xC1},  // ♠
  {0x02663, 0xD8},  // ♣
  {0x02665, 0xD3},  // ♥
  {0x02666, 0xDA},  // ♦
  {0x02713, 0xBA},  // ✓
  {0x1FB70, 0xD4},  // 🭰
  {0x1FB71, 0xC7},  // 🭱
  {0x1FB72, 0xC2},  // 🭲
  {0x1FB73, 0xDD},  // 🭳
  {0x1FB74, 0xC8},  // 🭴
  {0x1FB75, 0xD9},  // 🭵
  {0x1FB76, 0xC5},  // 🭶
  {0x1FB77, 0xC4},  // 🭷
  {0x1FB78, 0xC3},  // 🭸
  {0x1FB79, 0xC0},  // 🭹
  {0x1FB7A, 0xC6},  // 🭺
  {0x1FB7B, 0xD2},  // 🭻
  {0x1FB7C, 0xCC},  // 🭼
  {0x1FB7D, 0xCF},  // 🭽
  {0x1FB7E, 0xD0},  // 🭾
  {0x1FB7F, 0xBA},  // 🭿
  {0x1FB82, 0xB7},  // 🮂
  {0x1FB83, 0xB8},  // 🮃
  {0x1FB87, 0xAA},  // 🮇
  {0x1FB88, 0xB6},  // 🮈
  {0x1FB8C, 0xDC},  // 🮌
  {0x1FB8F, 0xA8},  // 🮏
  {0x1FB95, 0xFF},  // 🮕
  {0x1FB98, 0xDF},  // 🮘
  {0x1FB99, 0xA9},  // 🮙
};
// clang-format on

std::uint32_t read_utf8(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<std::uint8_t>(text[pos]);
  std::size_t need = 0;
  std::uint32_t code = b0;
  // C0, C1 and F5 to FF start no valid sequence, so they leave `need` at 0, as do ASCII and stray
  // continuation bytes.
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
  // The last byte needed is at pos + need. Of a sequence cut off by the end of the text only the
  // lead byte is taken, and the next call starts at the byte behind it.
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
    // Each continuation byte adds six bits: E2 86 91 goes from 2 to $86 to $2191, the up arrow.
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
  // 'a' ($61) gives $41, the code of an ASCII 'A', while 'A' itself moves up to $C1 below.
  if (code >= 'a' && code <= 'z') {
    *out = static_cast<std::uint8_t>(code - 0x20);
    return 0;
  }
  if (code >= 'A' && code <= 'Z') {
    *out = static_cast<std::uint8_t>(code + 0x80);
    return 0;
  }
  // The double quote and the remaining ASCII characters, such as '~', fall through to the table,
  // have no row there and end in -1.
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
