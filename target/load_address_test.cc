/*
 * Writes small files into a temporary directory and checks the load address functions against
 * their exact bytes, including where in the stream they read and write.
 */
#include "load_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../platform/files.h"
#include "../tests/support/bytes.h"
#include "../tests/support/temp_dir.h"

namespace {

TEST(LoadAddress, ReadsTwoBytesLowFirstAtTheOffset) {
  TempDir dir;
  const std::string path = dir.write("tune.bin", bytes({0x01, 0x08, 0xFE, 0xFF, 0x07}));
  FileHandle file(std::fopen(path.c_str(), "rb"));
  ASSERT_NE(file, nullptr);
  std::uint32_t address = 0;
  ASSERT_TRUE(target_readloadaddress(file.get(), 0, address));
  EXPECT_EQ(address, 0x0801u);
  ASSERT_TRUE(target_readloadaddress(file.get(), 2, address));
  EXPECT_EQ(address, 0xFFFEu);
  // The data behind the header is read from where the header ends.
  EXPECT_EQ(std::fgetc(file.get()), 0x07);
}

TEST(LoadAddress, FewerThanTwoBytesLeaveTheAddressAlone) {
  TempDir dir;
  const std::string path = dir.write("short.bin", bytes({0x01, 0x08, 0x09}));
  FileHandle file(std::fopen(path.c_str(), "rb"));
  ASSERT_NE(file, nullptr);
  std::uint32_t address = 0x1234;
  // Offset 2 leaves a single byte. Offset 3 is the end of the file, where the seek succeeds and
  // the read gets nothing.
  EXPECT_FALSE(target_readloadaddress(file.get(), 2, address));
  EXPECT_FALSE(target_readloadaddress(file.get(), 3, address));
  EXPECT_EQ(address, 0x1234u);
}

TEST(LoadAddress, WritesBitsZeroToFifteenLowByteFirst) {
  TempDir dir;
  const std::string path = dir.file("out.bin");
  {
    // The handle lives in its own block, so it is gone before the file is read back.
    FileHandle file(std::fopen(path.c_str(), "wb"));
    ASSERT_NE(file, nullptr);
    std::fputc('x', file.get());  // written at the current position, not the start
    EXPECT_TRUE(target_writeloadaddress(file.get(), 0x0812C000));
  }
  // Of 0x0812C000 only 0xC000 is kept. The length is given because the text contains a zero byte.
  EXPECT_EQ(dir.read("out.bin"), std::string("x\x00\xC0", 3));
}

}  // namespace
