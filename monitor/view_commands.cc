#include "view_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "../target/target_access.h"

namespace {
constexpr std::uint32_t kTextRowBytes = 32;
constexpr std::uint32_t kTextDefaultLength = 0x100;
constexpr std::uint32_t kScreenColumns = 40;
constexpr std::uint32_t kScreenRows = 25;
constexpr std::uint16_t kDefaultScreen = 0x0400;
constexpr std::uint16_t kVicMemory = 0xD018;
constexpr std::uint16_t kCiaBank = 0xDD00;
constexpr std::uint32_t kMaxBitmaps = 256;  // mc and ms COUNT at most

// A screen code's character: @ A-Z [ £ ] ^ <- for 00-1F, ASCII for 20-3F.
char screen_char(std::uint8_t code) {
  code &= 0x7F;                  // reversed
  if (code == 0x1C) return '.';  // the pound sign
  if (code < 0x20) return static_cast<char>('@' + code);
  if (code < 0x40) return static_cast<char>(code);
  return '.';
}

// A PETSCII byte's character: 20-5F as ASCII (5C, the pound sign, is '.'),
// C1-DA (the shifted letters) as the letters.
char petscii_char(std::uint8_t code) {
  if (code >= 0x20 && code < 0x60) return code == 0x5C ? '.' : static_cast<char>(code);
  if (code >= 0xC1 && code <= 0xDA) return static_cast<char>(code - 0x80);
  return '.';
}

int text_view(MonitorState& state, MonitorWords args, char (*shown)(std::uint8_t)) {
  std::uint32_t first = state.text_next.value_or(0);
  if (!args.empty() && monitor_address(state, args[0], &first) != MONITOR_OK) return MONITOR_ERROR;
  std::uint32_t last = 0;
  if (args.size() == 2) {
    if (monitor_range(state, args[0], args[1], &first, &last) != MONITOR_OK) return MONITOR_ERROR;
  } else {
    if (first > core_getlargestaddr()) first = 0;
    last = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{first} + kTextDefaultLength - 1, core_getlargestaddr()));
  }
  std::string out;
  for (std::uint64_t row = first; row <= last && !monitor_interrupted(); row += kTextRowBytes) {
    out += monitor_hexaddress(row) + "  ";
    for (std::uint64_t at = row; at <= last && at < row + kTextRowBytes; ++at)
      out += shown(target_readbyte(static_cast<std::uint32_t>(at)));
    out += '\n';
  }
  state.text_next = last == core_getlargestaddr() ? 0 : last + 1;
  monitor_write(state, out);
  return MONITOR_OK;
}

// A grid of `rows` rows of `width` bytes from `address`, each bit a '*' or
// '.'.
int bitmaps(MonitorState& state, MonitorWords args, std::uint32_t rows, std::uint32_t width,
            std::uint32_t stride) {
  std::uint16_t first = 0;
  std::uint32_t address = 0;
  std::uint32_t count = 1;
  if (monitor_address(state, args[0], &address) != MONITOR_OK ||
      (args.size() == 2 && monitor_count(state, args[1], &count) != MONITOR_OK))
    return MONITOR_ERROR;
  if (count == 0 || count > kMaxBitmaps)
    return monitor_error(state, "'%s' is not a count of 1 to %u",
                         monitor_shown(args[1].text).c_str(), unsigned{kMaxBitmaps});
  if (monitor_fits(state, address, std::uint64_t{stride} * (count - 1) + rows * width,
                   "the bitmaps") != MONITOR_OK)
    return MONITOR_ERROR;
  first = static_cast<std::uint16_t>(address);
  std::string out;
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::uint32_t base = first + n * stride;
    out += monitor_hexaddress(base) + "\n";
    for (std::uint32_t row = 0; row < rows; ++row) {
      for (std::uint32_t column = 0; column < width; ++column) {
        const std::uint8_t byte = target_readbyte(base + row * width + column);
        for (int bit = 7; bit >= 0; --bit) out += (byte >> bit) & 1 ? '*' : '.';
      }
      out += '\n';
    }
  }
  monitor_write(state, out);
  return MONITOR_OK;
}
}  // namespace

int monitor_cmd_petscii(MonitorState& state, MonitorWords args) {
  return text_view(state, args, petscii_char);
}

int monitor_cmd_screencodes(MonitorState& state, MonitorWords args) {
  return text_view(state, args, screen_char);
}

int monitor_cmd_screen(MonitorState& state, MonitorWords) {
  const std::uint8_t vic = target_readbyte(kVicMemory);
  const std::uint32_t bank = (3u - (target_readbyte(kCiaBank) & 3u)) * 0x4000u;
  const std::uint32_t screen = vic == 0 ? kDefaultScreen : bank + (vic >> 4) * 0x400u;
  char head[32];
  std::snprintf(head, sizeof head, "screen at $%04X\n", unsigned{screen});
  std::string out = head;
  for (std::uint32_t row = 0; row < kScreenRows; ++row) {
    for (std::uint32_t column = 0; column < kScreenColumns; ++column)
      out += screen_char(target_readbyte((screen + row * kScreenColumns + column) & 0xFFFF));
    out += '\n';
  }
  monitor_write(state, out);
  return MONITOR_OK;
}

int monitor_cmd_charbitmap(MonitorState& state, MonitorWords args) {
  return bitmaps(state, args, 8, 1, 8);
}

int monitor_cmd_spritebitmap(MonitorState& state, MonitorWords args) {
  return bitmaps(state, args, 21, 3, 64);
}
