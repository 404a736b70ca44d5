#include "redod/source/operand_modes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "redod/platform/charclass.h"
#include "redod/platform/textcopy.h"
#include "redod/source/instruction_tables.h"
#include "redod/source/source_store.h"

namespace {

// Without a branch: a word's letters are unpredictable.
unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return static_cast<unsigned char>(u - (static_cast<unsigned>(u - 'a') < 26u ? 32 : 0));
}

// A mnemonic field holds at most MNEMONIC_SIZE - 1 characters, so any text of
// up to that length packs into one number without two texts sharing it; a
// longer text can equal no stored mnemonic.
constexpr std::size_t kKeyChars = MNEMONIC_SIZE - 1;
static_assert(kKeyChars <= 4, "a mnemonic key must fit 32 bits");

// Packs up to kKeyChars characters; false for a longer text. `fold` gives the
// upper-case copy of a looked-up word; table texts are packed as stored.
bool pack_key(const char* text, bool fold, std::uint32_t& key) {
  key = 0;
  // Character by character up to the terminator: never past it.
  for (std::size_t i = 0; i <= kKeyChars; ++i) {
    if (text[i] == '\0') return true;
    if (i == kKeyChars) return false;
    const unsigned char c = fold ? folded(text[i]) : static_cast<unsigned char>(text[i]);
    key |= static_cast<std::uint32_t>(c) << (8 * i);
  }
  return false;
}

// What a scan of myOpcodes finds for one stored mnemonic text.
struct MnemonicInfo {
  std::uint32_t key;
  std::uint8_t modes[PARSE_MODEFLAGS];  // modes in which it has an opcode
  std::int16_t best[ADRMODE_COUNT];     // opcode chosen per mode, -1 for none
  std::uint8_t width0Mode;              // last mode of width 0 in opcode order
};

// A perfect hash of the packed keys: the constant table's mnemonics are few
// (about 80), so a multiplier under which none of them shares a slot is
// found when the index is built, and a lookup is one multiplication and one
// slot. A slot of -1 is empty.
constexpr unsigned kSlotBits = 11;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

struct MnemonicIndex {
  std::array<MnemonicInfo, OPCODE_COUNT> entries;
  std::size_t count;
  std::uint32_t multiplier;
  std::array<std::int16_t, kSlots> slots;  // entry of each slot
};

std::size_t slot_of(std::uint32_t key, std::uint32_t multiplier) {
  return static_cast<std::size_t>((key * multiplier) >> (32 - kSlotBits));
}

MnemonicIndex build_index() {
  MnemonicIndex index{};
  for (std::size_t op = 0; op < OPCODE_COUNT; ++op) {
    const OpcodeEntry& entry = myOpcodes[op];
    std::uint32_t key = 0;
    if (!pack_key(entry.mnemonic, false, key)) continue;  // unreachable by any word
    MnemonicInfo* info = nullptr;
    for (std::size_t i = 0; i < index.count; ++i) {
      if (index.entries[i].key == key) info = &index.entries[i];
    }
    if (info == nullptr) {
      info = &index.entries[index.count++];
      info->key = key;
      std::fill(std::begin(info->best), std::end(info->best), std::int16_t{-1});
    }
    if (entry.mode < PARSE_MODEFLAGS) info->modes[entry.mode] = 1;
    if (entry.mode >= ADRMODE_COUNT) continue;
    std::int16_t& best = info->best[entry.mode];
    // Ascending opcode order: a later entry wins only with a lower class.
    if (best < 0 || entry.opclass < myOpcodes[best].opclass) best = static_cast<std::int16_t>(op);
    if (myAdrmodes[entry.mode].width == 0) info->width0Mode = entry.mode;
  }
  // Odd multipliers in a fixed order, the first without a shared slot.
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
    index.slots.fill(-1);
    bool apart = true;
    for (std::size_t i = 0; i < index.count && apart; ++i) {
      std::int16_t& slot = index.slots[slot_of(index.entries[i].key, multiplier)];
      apart = slot < 0;
      slot = static_cast<std::int16_t>(i);
    }
    if (apart) {
      index.multiplier = multiplier;
      return index;
    }
  }
}

// Built when the program starts, from the constant table.
const MnemonicIndex kMnemonicIndex = build_index();

const MnemonicInfo* find_mnemonic(const char* word) {
  std::uint32_t key = 0;
  if (!pack_key(word, true, key)) return nullptr;
  const std::int16_t entry = kMnemonicIndex.slots[slot_of(key, kMnemonicIndex.multiplier)];
  if (entry < 0 || kMnemonicIndex.entries[entry].key != key) return nullptr;
  return &kMnemonicIndex.entries[entry];
}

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

int parseCollectAdrModes(const char* mnemonic, std::uint8_t (&modes)[PARSE_MODEFLAGS]) {
  const MnemonicInfo* info = find_mnemonic(mnemonic);
  if (info == nullptr) {
    std::fill(std::begin(modes), std::end(modes), std::uint8_t{0});
    return 0;
  }
  std::copy(std::begin(info->modes), std::end(info->modes), std::begin(modes));
  return 1;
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
    int rest = static_cast<int>(length);
    // Moving the terminator along counts it among the characters kept.
    if (prefix > 0) rest = strmid(operand, size, static_cast<int>(prefix), rest) - 1;
    if (suffix > 0) strmid(operand, size, 0, rest - static_cast<int>(suffix) - 1);
    return static_cast<int>(m);
  }
  return 0;
}

int parseCreateOpcode(std::int32_t n, const char* mnemonic, const char* operand, int mode) {
  if (mode <= AM_NONE || mode >= static_cast<int>(ADRMODE_COUNT)) return 1;
  if (mySourceLines == nullptr || n < 0 || n >= SOURCE_LINES) return 1;
  const MnemonicInfo* info = find_mnemonic(mnemonic);
  if (info == nullptr || info->best[mode] < 0) return 1;
  SourceLine& line = mySourceLines[n];
  line.kind = info->best[mode];
  text_copy(line.operand, std::string_view(operand, text_length_fresh(operand, SIZE_MAX)));
  return 0;
}

int parseFindAdrMode1(const char* mnemonic) {
  const MnemonicInfo* info = find_mnemonic(mnemonic);
  return info == nullptr ? 0 : info->width0Mode;
}

int strmid(char* buffer, std::size_t size, int first, int last) {
  if (size == 0) return 0;
  if (first < 0) first = 0;
  if (last > static_cast<int>(size) - 1) last = static_cast<int>(size) - 1;
  int count = last - first + 1;
  if (count > 0) {
    // A move towards the front: the same as copying from the first
    // character on.
    std::memmove(buffer, buffer + first, static_cast<std::size_t>(count));
    buffer[count < static_cast<int>(size) ? count : static_cast<int>(size) - 1] = '\0';
  } else {
    buffer[0] = '\0';
  }
  return count;
}
