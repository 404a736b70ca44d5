#include "load_address.h"

#include <array>

#include "../platform/files.h"

bool target_readloadaddress(std::FILE* file, long offset, std::uint32_t& address) {
  std::array<unsigned char, 2> bytes{};
  if (std::fseek(file, offset, SEEK_SET) != 0 ||
      platform_fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
    return false;
  address = bytes[0] + 256u * bytes[1];
  return true;
}

bool target_writeloadaddress(std::FILE* file, std::uint32_t address) {
  const std::array<unsigned char, 2> bytes{static_cast<unsigned char>(address & 0xFF),
                                           static_cast<unsigned char>((address >> 8) & 0xFF)};
  return platform_fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
