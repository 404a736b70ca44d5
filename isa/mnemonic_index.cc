#include "mnemonic_index.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Without a branch: a word's letters are unpredictable.
constexpr unsigned char folded(char c) {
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
constexpr bool pack_key(const char* text, bool fold, std::uint32_t& key) {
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

// A perfect hash of the packed keys: the constant table's mnemonics are few
// (about 80), so a multiplier under which none of them shares a slot is
// found when the index is built, and a lookup is one multiplication and one
// slot. A slot of -1 is empty. The index is built by the compiler: a start-up
// then neither runs the search nor writes the pages of its slots.
constexpr unsigned kSlotBits = 11;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

struct MnemonicIndex {
  std::array<MnemonicInfo, OPCODE_COUNT> entries;
  std::size_t count;
  std::uint32_t multiplier;
  std::array<std::int16_t, kSlots> slots;  // entry of each slot
};

constexpr std::size_t slot_of(std::uint32_t key, std::uint32_t multiplier) {
  return static_cast<std::size_t>((key * multiplier) >> (32 - kSlotBits));
}

constexpr MnemonicIndex build_index() {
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
      isa_bestopcodes(entry.mnemonic, info->best);
    }
    if (entry.mode < ISA_MODEFLAGS) info->modes[entry.mode] = 1;
    if (entry.mode >= ADRMODE_COUNT) continue;
    // An opcode of one byte is one of a mode of width 0.
    if (entry.length == 1) info->width0Mode = entry.mode;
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

constexpr MnemonicIndex kMnemonicIndex = build_index();

}  // namespace

const MnemonicInfo* isa_findmnemonic(const char* word) {
  std::uint32_t key = 0;
  if (!pack_key(word, true, key)) return nullptr;
  const std::int16_t entry = kMnemonicIndex.slots[slot_of(key, kMnemonicIndex.multiplier)];
  if (entry < 0 || kMnemonicIndex.entries[entry].key != key) return nullptr;
  return &kMnemonicIndex.entries[entry];
}
