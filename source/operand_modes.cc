#include "operand_modes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../isa/instruction_tables.h"
#include "../isa/mnemonic_index.h"
#include "../platform/charclass.h"
#include "../platform/textcopy.h"
#include "source_store.h"

namespace {

struct DecorationLengths {
  std::size_t prefix;
  std::size_t suffix;
};

std::array<DecorationLengths, ADRMODE_COUNT> decoration_lengths() {
  std::array<DecorationLengths, ADRMODE_COUNT> lengths{};
  for (std::size_t m = 0; m < ADRMODE_COUNT; ++m) {
    lengths[m] = {text_length(myAdrmodes[m].prefix, ADRMODE_TEXTSIZE),
                  text_length(myAdrmodes[m].suffix, ADRMODE_TEXTSIZE)};
  }
  return lengths;
}

}  // namespace

const MnemonicInfo* parseCollectMnemonic(const char* mnemonic,
                                         std::uint8_t (&modes)[PARSE_MODEFLAGS]) {
  const MnemonicInfo* info = isa_findmnemonic(mnemonic);
  if (info == nullptr) {
    // Clearing the flags keeps those of an earlier mnemonic from matching.
    std::fill(std::begin(modes), std::end(modes), std::uint8_t{0});
  } else {
    std::copy(std::begin(info->modes), std::end(info->modes), std::begin(modes));
  }
  return info;
}

int parseCollectAdrModes(const char* mnemonic, std::uint8_t (&modes)[PARSE_MODEFLAGS]) {
  return parseCollectMnemonic(mnemonic, modes) != nullptr ? 1 : 0;
}

int parseFindAdrMode2(char* operand, std::size_t size,
                      const std::uint8_t (&modes)[PARSE_MODEFLAGS]) {
  if (size == 0) return 0;
  // The parser hands over an operand it has just trimmed.
  std::size_t length = text_length_fresh(operand, size);
  if (length == size) {  // never read past the buffer
    length = size - 1;
    operand[length] = '\0';
  }
  // The decorations' lengths, measured once: the table is constant.
  static const std::array<DecorationLengths, ADRMODE_COUNT> lengths = decoration_lengths();
  // The first fitting mode wins. One with neither prefix nor suffix fits any operand, even an
  // empty one, so it has to come after the decorated modes.
  for (std::size_t m = AM_IMPLIED; m <= AM_ZEROPAGE; ++m) {
    if (modes[m] != 1) continue;
    const AdrmodeEntry& mode = myAdrmodes[m];
    if (mode.width == 0) {
      if (length == 0 || upper(operand[0]) == mode.fixedText[0]) return static_cast<int>(m);
      continue;
    }
    const std::size_t prefix = lengths[m].prefix;
    const std::size_t suffix = lengths[m].suffix;
    if (prefix > length || suffix > length) continue;
    bool fits = true;
    for (std::size_t i = 0; i < prefix && fits; ++i) fits = upper(operand[i]) == mode.prefix[i];
    for (std::size_t i = 0; i < suffix && fits; ++i) {
      fits = upper(operand[length - suffix + i]) == mode.suffix[i];
    }
    if (!fits) continue;
    // For "($10),y" with prefix "(" and suffix "),Y", the length is 7. The first strmid keeps
    // positions 1 to 7, terminator included, so rest is 6; the second keeps 0 to 2, leaving "$10".
    int rest = static_cast<int>(length);
    // Moving the terminator along counts it among the characters kept.
    if (prefix > 0) rest = strmid(operand, size, static_cast<int>(prefix), rest) - 1;
    if (suffix > 0) strmid(operand, size, 0, rest - static_cast<int>(suffix) - 1);
    return static_cast<int>(m);
  }
  return 0;
}

// Returns 0 on success and 1 on failure, the reverse of parseCollectAdrModes.
int parseCreateOpcode(std::int32_t n, const char* mnemonic, const char* operand, int mode) {
  if (mode <= AM_NONE || mode >= static_cast<int>(ADRMODE_COUNT)) return 1;
  if (mySourceLines == nullptr || n < 0 || n >= SOURCE_LINES) return 1;
  return parseCreateOpcodeFor(n, isa_findmnemonic(mnemonic), operand, mode);
}

int parseCreateOpcodeFor(std::int32_t n, const MnemonicInfo* info, const char* operand, int mode) {
  if (mode <= AM_NONE || mode >= static_cast<int>(ADRMODE_COUNT)) return 1;
  if (mySourceLines == nullptr || n < 0 || n >= SOURCE_LINES) return 1;
  // A negative entry means the mnemonic has no opcode in this mode. All tests precede the first
  // write, so a refused line stays unchanged.
  if (info == nullptr || info->best[mode] < 0) return 1;
  SourceLine& line = mySourceLines[n];
  line.kind = info->best[mode];
  // The length is measured without a bound, so the operand must be terminated.
  text_copy(line.operand, std::string_view(operand, text_length_fresh(operand, SIZE_MAX)));
  return 0;
}

int parseFindAdrMode1(const char* mnemonic) {
  const MnemonicInfo* info = isa_findmnemonic(mnemonic);
  return info == nullptr ? 0 : info->width0Mode;
}

// Keeps positions first to last, both included, and returns their count; the count is zero or
// negative when last lies before first, and the buffer is then emptied.
int strmid(char* buffer, std::size_t size, int first, int last) {
  if (size == 0) return 0;
  if (first < 0) first = 0;
  if (last > static_cast<int>(size) - 1) last = static_cast<int>(size) - 1;
  int count = last - first + 1;
  if (count > 0) {
    // A move towards the front: the same as copying from the first
    // character on.
    std::memmove(buffer, buffer + first, static_cast<std::size_t>(count));
    // When the whole buffer is kept, count equals size and the terminator replaces the last
    // character.
    buffer[count < static_cast<int>(size) ? count : static_cast<int>(size) - 1] = '\0';
  } else {
    buffer[0] = '\0';
  }
  return count;
}
