/*
 * Converts between a 16-bit load address and its two bytes in a file, low byte first, so that
 * 0x01, 0x08 stands for 0x0801; writing shares target_loadaddressbytes with callers that need only
 * the bytes.
 */
#include "load_address.h"

#include <array>

#include "../platform/files.h"

bool target_readloadaddress(std::FILE* file, long offset, std::uint32_t& address) {
  // Reading into a local array leaves address unchanged when only one byte arrives.
  std::array<unsigned char, 2> bytes{};
  if (std::fseek(file, offset, SEEK_SET) != 0 ||
      platform_fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
    return false;
  address = bytes[0] + 256u * bytes[1];
  return true;
}

void target_loadaddressbytes(std::uint32_t address, std::uint8_t bytes[2]) {
  bytes[0] = static_cast<std::uint8_t>(address & 0xFF);
  bytes[1] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
}

bool target_writeloadaddress(std::FILE* file, std::uint32_t address) {
  std::array<std::uint8_t, 2> bytes{};
  target_loadaddressbytes(address, bytes.data());
  return platform_fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
