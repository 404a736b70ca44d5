// redod-run's program loader on arbitrary files and placements: what it
// accepts lies inside the file and inside the 64 KiB, its kind agrees with
// the header, and every refusal says why.
//
// Input: 5 bytes of placement, then the file.
//   0     bit 0: --load given, bit 1: --start given
//   1-2   the --load address, low byte first
//   3-4   the --start address
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "../run/run_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  RunPlacement placement;
  if (data[0] & 1) placement.load = data[1] | (data[2] << 8);
  if (data[0] & 2) placement.start = data[3] | (data[4] << 8);
  const std::span<const std::uint8_t> file(data + 5, size - 5);
  RunImage image;
  std::string error;
  const int result = run_readimage(file, placement, &image, &error);
  if (result != 0) {
    if (result != -1 || error.empty()) std::abort();
    return 0;
  }
  if (!error.empty()) std::abort();
  if (image.data.data() < file.data() ||
      image.data.data() + image.data.size() > file.data() + file.size())
    std::abort();
  if (image.load + image.data.size() > 0x10000) std::abort();
  const bool header = file.size() >= 5 && std::memcmp(file.data(), "sim65", 5) == 0;
  if ((image.kind == RunKind::sim65) != (header && placement.load < 0)) std::abort();
  if (image.kind == RunKind::raw && placement.load < 0) std::abort();
  if (placement.start >= 0 && image.start != placement.start) std::abort();
  if (image.from_sys && image.start != run_sysaddress(image.data)) std::abort();
  return 0;
}
