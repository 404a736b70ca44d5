// Arbitrary file contents sent to and fetched from simulated memory with the
// chunk transfers, checked against a byte-at-a-time reading of the same file
// (fuzz/memory_oracle.h).
//
// Input: 1 byte machine and selection, 4 bytes start, 3 bytes length, 2 bytes
// file offset (signed), then the file's contents. The length's top bit picks
// a long range (up to three 64 KiB chunks, the low 23 bits modulo 0x30000) or
// a short one (the low 12 bits): short ranges cover offsets, the file's end
// and region edges at a fraction of the cost, long ones the chunk edges.
//
// Speed: the models are set up once and kept, the two files are opened once
// and emptied for each input, the expected bytes come straight from the input,
// and the oracle's loops stay out of the coverage instrumentation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../target/target_access.h"
#include "fuzz_support.h"
#include "memory_oracle.h"

namespace {

constexpr std::size_t kHeader = 10;
constexpr std::uint32_t kMaxLength = 0x30000;

// A stream of this process that each input empties and fills anew.
std::FILE* scratch_stream(const char* name) {
  return std::fopen(fuzz_scratch_path(name).c_str(), "w+b");
}

bool refill(std::FILE* file, const std::uint8_t* data, std::size_t size) {
  std::rewind(file);
  if (ftruncate(fileno(file), 0) != 0) return false;
  if (size > 0 && std::fwrite(data, 1, size, file) != size) return false;
  return std::fflush(file) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  static std::FILE* in = scratch_stream("in");
  static std::FILE* out = scratch_stream("out");
  static std::vector<std::uint8_t> bytes(kMaxLength);
  static std::vector<std::uint8_t> fetched(kMaxLength + 1);
  if (size < kHeader || in == nullptr || out == nullptr) return 0;
  fuzz_select_machine(data[0], data[0] >> 4);
  const std::uint32_t start = fuzz_take(data + 1, 4);
  const std::uint32_t raw_length = fuzz_take(data + 5, 3);
  const std::uint32_t length =
      (raw_length & 0x800000) != 0 ? (raw_length & 0x7FFFFF) % kMaxLength : raw_length & 0xFFF;
  const long offset = static_cast<std::int16_t>(fuzz_take(data + 8, 2));
  const std::uint8_t* content = data + kHeader;
  const std::size_t content_size = size - kHeader;
  if (!refill(in, content, content_size)) return 0;
  const bool selected = fuzz_target_selected();
  const std::uint32_t end = start + length;  // exclusive; a wrapped end moves nothing
  const std::uint32_t moved = selected && end > start ? length : 0;

  // A negative offset cannot be sought: the reading starts where the stream
  // was left, 3.
  fuzz_file_bytes(content, content_size, offset >= 0 ? offset : 3, moved, bytes.data());
  fuzz_mark_range(start, moved);
  std::fseek(in, 3, SEEK_SET);
  target_sendfchunk(in, start, end, offset);
  if (!selected) FUZZ_CHECK(std::ftell(in) == 3);  // not even the seek
  const std::vector<std::uint8_t>& expected = fuzz_check_range(start, moved, bytes.data());

  if (!refill(out, nullptr, 0)) return 0;
  target_getfchunk(out, start, end);
  std::fflush(out);
  std::rewind(out);
  const std::size_t got = std::fread(fetched.data(), 1, length + 1, out);
  FUZZ_CHECK(got == moved);
  FUZZ_CHECK(std::memcmp(fetched.data(), expected.data(), got) == 0);
  return 0;
}
