// The mnemonic index: what a scan of myOpcodes from opcode 0 to 255 finds for
// one mnemonic, answered by one hash of the word and one slot.
//
// A word is looked up by its upper-case copy against the texts stored in
// myOpcodes, so the lower-case jam texts "*b2", "*d2", "*f2" are never found.
// The compiler builds the index from the constant table, so that a start-up
// does no work for it; the records it hands out are constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "instruction_tables.h"

// One flag per mode number 0 to 14.
constexpr std::size_t ISA_MODEFLAGS = 15;

struct MnemonicInfo {
  std::uint32_t key;                  // the packed upper-case text
  std::uint8_t modes[ISA_MODEFLAGS];  // 1 for each mode in which it has an opcode
  std::int16_t best[ADRMODE_COUNT];   // per mode: lowest opclass, then lowest opcode; -1 none
  std::uint8_t width0Mode;            // last mode of width 0 in opcode order, 0 for none
};

// The record of the mnemonic `word` (terminated; compared case-insensitively),
// or nullptr when no entry of myOpcodes carries that text.
const MnemonicInfo* isa_findmnemonic(const char* word);

// Per mode, the opcode with the text `name` (as stored in myOpcodes) that the
// index's records give: the lowest opclass, then the lowest opcode; -1 where
// it has none. False when no entry carries the text. A constant expression,
// for tables the compiler builds.
constexpr bool isa_bestopcodes(std::string_view name, std::int16_t (&best)[ADRMODE_COUNT]) {
  bool found = false;
  for (std::int16_t& b : best) b = -1;
  for (std::size_t op = 0; op < OPCODE_COUNT; ++op) {
    const OpcodeEntry& entry = myOpcodes[op];
    if (name != entry.mnemonic) continue;
    found = true;
    if (entry.mode >= ADRMODE_COUNT) continue;
    std::int16_t& b = best[entry.mode];
    // Ascending opcode order: a later entry wins only with a lower class.
    if (b < 0 || entry.opclass < myOpcodes[b].opclass) b = static_cast<std::int16_t>(op);
  }
  return found;
}
