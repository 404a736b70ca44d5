// The SID header decoder and its soundness check on any first bytes of a
// file: the check passes only headers whose fields the player relies on
// hold, and its text always ends inside its buffer.
#include <array>
#include <cstdint>
#include <cstring>

#include "../transfer/file_transfers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, TRANSFER_SIDHEADERSIZE> bytes{};
  std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
  const SidHeader h = transfer_sidheader(bytes);
  FUZZ_CHECK(std::memcmp(h.magic, bytes.data(), 4) == 0);
  FUZZ_CHECK(h.dataoffset == (bytes[6] << 8 | bytes[7]));
  if (h.dataoffset < TRANSFER_SIDHEADERSIZE) FUZZ_CHECK(h.flags == 0 && h.second_sid == 0);
  char text[24];
  std::memset(text, 'x', sizeof text);
  const char* problem = transfer_checksidheader(h, text);
  if (problem == nullptr) {
    FUZZ_CHECK(h.version >= 1 && h.version <= 4);
    FUZZ_CHECK(h.dataoffset == (h.version == 1 ? 0x76 : 0x7C));
    FUZZ_CHECK(h.songs >= 1 && h.songs <= 256);
    FUZZ_CHECK(h.startsong >= 1 && h.startsong <= h.songs);
  } else {
    FUZZ_CHECK(problem == text && std::memchr(text, '\0', sizeof text) != nullptr);
  }
  return 0;
}
