// Arbitrary file contents sent to and fetched from simulated memory with the
// chunk transfers, checked against a byte-at-a-time reading of the same file.
//
// Input: 1 byte machine and selection, 4 bytes start, 3 bytes length, 2 bytes
// file offset (signed), then the file's contents.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "redod/frontend/settings.h"
#include "redod/platform/exit.h"
#include "redod/target/memory_simulator.h"
#include "redod/target/target_access.h"

namespace {
struct FuzzExit {};
[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

std::string scratch_path(const char* what) {
  return "/tmp/target_chunk_fuzz." + std::to_string(getpid()) + "." + what;
}

std::uint32_t take(const std::uint8_t* data, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= std::uint32_t{data[i]} << (8 * i);
  return value;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform_set_exit_handler(throw_exit);
  if (size < 10) return 0;
  const std::uint8_t machines[] = {1, 2, 4, 6, 3};
  machine_id = machines[data[0] % 5];
  target_simulator = (data[0] >> 4) % 3;  // 0, 1 or 2
  const std::uint32_t start = take(data + 1, 4);
  const std::uint32_t length = take(data + 5, 3) % 0x30000;
  const long offset = static_cast<std::int16_t>(take(data + 8, 2));
  const std::string in_path = scratch_path("in");
  const std::string out_path = scratch_path("out");
  {
    std::FILE* file = std::fopen(in_path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 10, 1, size - 10, file);
    std::fclose(file);
  }
  const bool selected = target_simulator == 1 || target_simulator == 2;
  simulator_initmodel();
  const std::uint32_t end = start + length;  // exclusive; a wrapped end moves nothing
  const std::uint32_t moved = selected && end > start ? length : 0;

  std::FILE* in = std::fopen(in_path.c_str(), "rb");
  if (in == nullptr) return 0;
  std::vector<std::uint8_t> bytes;
  std::fseek(in, 3, SEEK_SET);  // where a seek that fails (negative offset) leaves it
  std::fseek(in, offset, SEEK_SET);
  for (std::uint32_t i = 0; i < moved; ++i)
    bytes.push_back(static_cast<std::uint8_t>(std::fgetc(in)));
  std::fseek(in, 3, SEEK_SET);
  target_sendfchunk(in, start, end, offset);
  if (!selected && std::ftell(in) != 3) __builtin_trap();
  std::fclose(in);
  std::vector<std::uint8_t> sent;
  for (std::uint32_t i = 0; i < moved; ++i) sent.push_back(simulator_readbyte(start + i));

  // Writing the bytes once more one at a time gives the byte-at-a-time
  // result whatever was there (mirrors included: the last write to an alias
  // wins); the blocked send must already have left exactly that.
  for (std::uint32_t i = 0; i < moved; ++i) simulator_writebyte(start + i, bytes[i]);
  std::vector<std::uint8_t> expected;
  for (std::uint32_t i = 0; i < moved; ++i) expected.push_back(simulator_readbyte(start + i));
  if (sent != expected) __builtin_trap();

  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  if (out == nullptr) return 0;
  target_getfchunk(out, start, start + length);
  std::fclose(out);
  std::FILE* back = std::fopen(out_path.c_str(), "rb");
  if (back == nullptr) return 0;
  std::vector<std::uint8_t> fetched(length + 1);
  const std::size_t got = std::fread(fetched.data(), 1, fetched.size(), back);
  std::fclose(back);
  if (got != moved) __builtin_trap();
  for (std::size_t i = 0; i < got; ++i)
    if (fetched[i] != expected[i]) __builtin_trap();
  simulator_deinit();
  return 0;
}
