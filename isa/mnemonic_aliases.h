// Other names of whole mnemonics of myOpcodes: the names by which the
// undocumented opcodes are also known, each to the name the table stores.
// The assembler accepts every one of them; the core's operations go by some
// of them (its ISC is the table's ISB).
#pragma once

#include <cstddef>
#include <string_view>

#include "instruction_tables.h"

struct MnemonicAlias {
  char name[4];    // upper case, not a mnemonic of myOpcodes
  char target[4];  // the mnemonic of myOpcodes it stands for
};

// clang-format off
inline constexpr MnemonicAlias isa_mnemonicaliases[] = {
  {"LDS", "LAE"},
  {"LAS", "LAE"},
  {"AHX", "SHA"},
  {"ALR", "ASR"},
  {"AXS", "SBX"},
  {"DCM", "DCP"},
  {"INS", "ISB"},
  {"ISC", "ISB"},
  {"TAS", "SHS"},
  {"XAA", "ANE"},
};
// clang-format on

// The mnemonic of myOpcodes that `name` (upper case) stands for: the alias's
// target, or `name` itself when it is no alias.
constexpr std::string_view isa_tablemnemonic(std::string_view name) {
  for (const MnemonicAlias& alias : isa_mnemonicaliases) {
    if (name == alias.name) return alias.target;
  }
  return name;
}
