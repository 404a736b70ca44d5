// The interrupt sources driven by any sequence of reads, writes, peeks and
// waits: time only runs forward in them, a peek changes nothing a read
// would see, and the next event always lies ahead.
#include <cstdint>

#include "../io/c64_chips.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  C64Chips chips{};
  std::uint64_t cycle = 0;
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::uint8_t op = data[i];
    // The addresses the chips answer, mirrors included: VIC, CIA 1, CIA 2.
    static constexpr std::uint16_t kBases[] = {0xD000, 0xDC00, 0xDD00, 0xD400};
    const auto address = static_cast<std::uint16_t>(kBases[op & 3] | (data[i + 1] & 0x3F));
    const std::uint8_t value = data[i + 2];
    cycle += data[i + 3] * ((op & 0x40) ? 257u : 1u);
    switch ((op >> 2) & 3) {
      case 0:
        c64chips_write(chips, address, value, cycle);
        break;
      case 1: {
        const std::uint8_t peeked = c64chips_peek(chips, address, value, cycle);
        FUZZ_CHECK(c64chips_peek(chips, address, value, cycle) == peeked);
        FUZZ_CHECK(c64chips_read(chips, address, value, cycle) == peeked);
        break;
      }
      case 2: {
        const std::uint64_t next = c64chips_nextevent(chips, cycle);
        FUZZ_CHECK(next > cycle);
        if (next != C64CHIPS_NEVER && next - cycle < 70000) {
          const bool irq = c64chips_irq(chips), nmi = c64chips_nmi(chips);
          c64chips_advance(chips, next - 1);
          FUZZ_CHECK(c64chips_irq(chips) == irq && c64chips_nmi(chips) == nmi);
        }
        break;
      }
      default:
        c64chips_takenmi(chips);
        break;
    }
  }
  return 0;
}
