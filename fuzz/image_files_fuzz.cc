// Memory image files on arbitrary contents and ranges, over every machine:
// readBinary of the input as an image, writeBinary of a range, and a range
// written out, overwritten and read back in. Checked against what writing
// and reading the bytes one at a time gives (fuzz/memory_oracle.h), with the
// results and status texts the operations promise.
//
// Input: 9 bytes of header, then the file's contents.
//   0     bits 0-2 machine (modulo 5: c64, gba, dc, gp32, psx without a
//         model), bits 3-4 target selection (modulo 3), bits 5-6 the
//         operation (read, write, round trip), bit 7 a start in the gba
//         cartridge (0x08000000) instead of the low 64 KiB
//   1-4   start: the low 16 bits, plus the cartridge base
//   5-8   end: with bit 31 set at or below the start (start less 0 to
//         65535, never below 0), otherwise the start plus the low 17 bits
//         when bit 30 is set (ranges of one or two of the writer's 64 KiB
//         blocks, ending in any byte of the second; more blocks take the
//         same path again) or the low 12 bits (the file's end and region
//         edges, at a fraction of the cost: the writer reads memory a byte
//         at a time, some 50 ns a byte under the sanitizers and coverage)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../platform/textcopy.h"
#include "../source/image_files.h"
#include "../source/source_store.h"
#include "fuzz_support.h"
#include "memory_oracle.h"

namespace {

constexpr std::size_t kHeader = 9;

bool status_is(const std::string& text) {
  return std::string(myStatus) == text.substr(0, SOURCE_STATUSSIZE - 1);
}

void check_read(const std::string& path, const std::uint8_t* file, std::size_t size) {
  text_copy(myStatus, "-");
  const bool loads = size >= 2;
  const std::uint32_t load = loads ? file[0] + 256u * file[1] : 0;
  const std::uint32_t count = loads ? static_cast<std::uint32_t>(size - 2) : 0;
  const std::uint32_t moved = fuzz_target_selected() ? count : 0;
  fuzz_mark_range(load, moved);
  std::int32_t loadaddress = -7;
  const std::int32_t result = readBinary(path.c_str(), loadaddress);
  FUZZ_CHECK(result == static_cast<std::int32_t>(count));
  FUZZ_CHECK(loadaddress == (loads ? static_cast<std::int32_t>(load) : -7));
  FUZZ_CHECK(status_is(loads ? "-" : "error reading file:" + path));
  fuzz_check_range(load, moved, file + 2);
}

// The image of start .. end - 1 as writeBinary must make it. The buffer is
// kept from input to input, so that ranges of up to 256 KiB are not
// allocated and cleared afresh every time.
const std::string& expected_image(std::uint32_t start, std::uint32_t end) {
  static std::string image;
  const std::uint32_t count = end > start ? end - start : 0;
  image.assign({static_cast<char>(start & 0xFF), static_cast<char>((start >> 8) & 0xFF)});
  image.resize(2 + std::size_t{count}, '\0');
  if (fuzz_target_selected())
    fuzz_oracle::read_cells(start, count, reinterpret_cast<std::uint8_t*>(image.data() + 2));
  return image;
}

void check_write(const std::string& path, std::uint32_t start, std::uint32_t end,
                 const std::string& image) {
  text_copy(myStatus, "-");
  std::remove(path.c_str());
  const std::int32_t result =
      writeBinary(path.c_str(), static_cast<std::int32_t>(start), static_cast<std::int32_t>(end));
  FUZZ_CHECK(result == static_cast<std::int32_t>(end - start));
  FUZZ_CHECK(status_is("-"));
  FUZZ_CHECK(fuzz_read_file(path) == image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  static const bool ready = [] {
    SrcFileInit();
    return true;
  }();
  (void)ready;
  if (size < kHeader) return 0;
  fuzz_select_machine(data[0] & 7, (data[0] >> 3) & 3);
  const unsigned operation = ((data[0] >> 5) & 3) % 3;
  const std::uint32_t base = (data[0] & 0x80) != 0 ? 0x08000000u : 0;
  const std::uint32_t start = base + (fuzz_take(data + 1, 4) & 0xFFFF);
  const std::uint32_t raw_end = fuzz_take(data + 5, 4);
  const std::uint32_t end =
      (raw_end & 0x80000000u) != 0
          ? start - std::min<std::uint32_t>(start, raw_end & 0xFFFF)
          : start + (raw_end & ((raw_end & 0x40000000u) != 0 ? 0x1FFFF : 0xFFF));
  const std::uint8_t* content = data + kHeader;
  const std::size_t content_size = size - kHeader;
  const std::string path = fuzz_scratch_file("image.prg", content, content_size);
  const std::string out = fuzz_scratch_path("out.prg");
  if (path.empty()) return 0;
  try {
    switch (operation) {
      case 0:
        check_read(path, content, content_size);
        break;
      case 1:
        check_write(out, start, end, expected_image(start, end));
        break;
      default: {
        // What is written out comes back at the image's load address (the
        // start's low 16 bits), whatever memory held in between.
        const std::string& image = expected_image(start, end);
        check_write(out, start, end, image);
        const std::uint32_t count = end > start ? end - start : 0;
        static std::vector<std::uint8_t> other;
        other.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
          other[i] = static_cast<std::uint8_t>(content_size > 0 ? content[i % content_size] : i);
        fuzz_oracle::write_cells(start, count, other.data());
        check_read(out, reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        break;
      }
    }
  } catch (const FuzzExit&) {
    __builtin_trap();  // image files never end the program
  }
  return 0;
}
