// Arbitrary bytes as c64 memory, a range and names: the range is listed and
// written as source. The first two bytes give START (little-endian), the next
// two a length that the input's size bounds: the range holds at most four
// bytes for each byte of memory the input brings, so that a short input lists
// a few instructions, not 64 K of them. The next eight bytes give a label and
// a zone, the rest lands in memory from address 0. Inputs whose size is a
// multiple of eight are written as source as well, and the lines written must
// be as many as disasm_sourcelines counts: writing source clears the whole
// 64 K-line store first, which would otherwise take most of the time.
#include <algorithm>
#include <cstdint>
#include <string>

#include "../frontend/registries.h"
#include "../frontend/settings.h"
#include "../source/disassembler.h"
#include "../source/source_store.h"
#include "../symbols/address_map.h"
#include "../target/memory_simulator.h"
#include "../target/target_access.h"
#include "fuzz_support.h"

namespace {
std::uint32_t word(const std::uint8_t* data) {
  return data[0] | static_cast<std::uint32_t>(data[1]) << 8;
}

bool set_up() {
  machine_id = machine_getid("c64");
  target_simulator = TARGET_SIMULATOR;
  target_addressbits = 16;
  simulator_initmodel();
  SrcFileInit();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = set_up();
  (void)ready;
  fuzz_trap_exits();
  fuzz_quiet_output();
  if (size < 12) return 0;
  const std::uint32_t start = word(data);
  const std::uint32_t length = std::min<std::uint32_t>(
      word(data + 2), static_cast<std::uint32_t>(std::min<std::size_t>(4 * (size - 12), 0xFFFF)));
  const std::uint32_t end = std::min<std::uint32_t>(start + length, 0xFFFF);
  // Memory starts zeroed for every input: clear what the last one wrote.
  static std::uint32_t written = 0;
  target_memfill(0, 0, written);
  written = static_cast<std::uint32_t>(std::min<std::size_t>(size - 12, 0x10000));
  for (std::uint32_t i = 0; i < written; ++i) target_writebyte(i, data[12 + i]);
  SymbolFile* names = symbols_makefile(nullptr);
  symbols_addsym(names, word(data + 4), 0, "label", "", SYM_LABEL);
  symbols_addzone(names, word(data + 6), word(data + 8), 0, "zone", "", SYM_ZONE);
  symbols_addsym(names, word(data + 10), 0, "", "", SYM_LABEL);
  SymbolAddressMap map;
  addrmap_build(&map, names);
  std::string listing;
  disasm_listing(start, end, &map, &listing);
  if (size % 8 == 0) {
    const std::string path = fuzz_scratch_path("disassembler_fuzz.s");
    // The monitor refuses a range by the count of lines before it writes.
    if (disasm_writesource(path.c_str(), start, end, &map) == 0)
      FUZZ_CHECK(disasm_sourcelines(start, end, &map) ==
                 static_cast<std::uint64_t>(mySource.lastLine) + 1);
    std::remove(path.c_str());
  }
  addrmap_release(&map);
  symbols_releasefile(names);
  return 0;
}
