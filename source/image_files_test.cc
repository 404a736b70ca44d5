/*
 * Loads and saves small memory images in a temporary directory and compares them with the
 * simulator's memory, then checks the hex texts against fixed strings. The tests share the
 * process-wide status, editor settings, source store and simulated memory, so the fixture selects
 * a c64, starts a new store and puts a marker into the status before each test. A marker still
 * there at the end shows that no file problem was reported.
 */
#include "image_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "../frontend/settings.h"
#include "../isa/instruction_tables.h"
#include "../platform/textcopy.h"
#include "../target/memory_simulator.h"
#include "../target/simulated_memory_test.h"
#include "../tests/support/bytes.h"
#include "../tests/support/settings_guard.h"
#include "../tests/support/temp_dir.h"
#include "source_store.h"

namespace {

// A c64 behind the simulator selection and a fresh source store.
class ImageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { use_machine(MACHINE_C64); }
  // Status and fill string are process-wide, so both go back to a blank for whatever test runs
  // next.
  void TearDown() override {
    text_copy(myStatus, " ");
    text_copy(myEditor.fill, " ");
  }
  void use_machine(std::uint8_t id) {
    select_machine(id, 0);
    SrcFileInit();
    // The marker goes in last, behind the calls that set up machine and store, so a changed text
    // comes from the test's own calls.
    text_copy(myStatus, "untouched");
  }
  SettingsGuard settings;
  TempDir dir;
};

TEST_F(ImageFilesTest, ReadBinaryLoadsAtTheLoadAddress) {
  const std::string data = pattern(100);
  std::int32_t load = -1;
  EXPECT_EQ(readBinary(dir.write("a.prg", bytes({0x01, 0x08}) + data).c_str(), load), 100);
  EXPECT_EQ(load, 0x0801);
  // 101 bytes are read for 100 loaded: the zero behind them, like the one at 0x0800 below, shows
  // that neither neighbour was touched.
  EXPECT_EQ(simulated_memory(0x0801, 101), data + std::string(1, '\0'));
  EXPECT_EQ(simulated_memory(0x0800, 1), std::string(1, '\0'));
  EXPECT_STREQ(myStatus, "untouched");

  ASSERT_EQ(c64_init(), 0);
  EXPECT_EQ(readBinary(dir.write("b.prg", bytes({0x00, 0xC0})).c_str(), load), 0);
  // Here 0 is a success: two header bytes leave no data, yet the load address is stored, which a
  // failed load would not do.
  EXPECT_EQ(load, 0xC000);
  EXPECT_TRUE(simulated_memory_is_clear());
}

TEST_F(ImageFilesTest, ReadBinaryDoesNotWrapAboveFfff) {
  use_machine(MACHINE_GBA);  // gba: nothing serves 0x10000, so a wrapped byte would show at 0
  std::int32_t load = 0;
  // 0x11 belongs at 0xFFFF and 0x22 at 0x10000; an address cut to 16 bits would put 0x22 at 0.
  EXPECT_EQ(readBinary(dir.write("top.prg", bytes({0xFF, 0xFF, 0x11, 0x22})).c_str(), load), 2);
  EXPECT_EQ(load, 0xFFFF);
  EXPECT_EQ(simulator_readbyte(0), 0);
}

TEST_F(ImageFilesTest, ReadBinaryRefusesWhatItCannotLoad) {
  std::filesystem::create_directory(dir.file("folder"));
  const std::array<std::string, 4> paths{dir.file("missing.prg"), dir.write("empty.prg", ""),
                                         dir.write("one.prg", "\x01"), dir.file("folder")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::int32_t load = 0x1234;
    text_copy(myStatus, "untouched");
    EXPECT_EQ(readBinary(path.c_str(), load), 0);
    EXPECT_EQ(load, 0x1234);
    EXPECT_EQ(std::string(myStatus),
              ("error reading file:" + path).substr(0, SOURCE_STATUSSIZE - 1));
    EXPECT_TRUE(simulated_memory_is_clear());
  }
}

TEST_F(ImageFilesTest, WriteBinaryWritesHeaderAndRange) {
  for (std::uint32_t a = 0x0800; a < 0x0900; ++a)
    simulator_writebyte(a, static_cast<int>(a ^ 0x5A));
  const std::string path = dir.file("out.prg");
  // The end is exclusive: 0x0865 - 0x0801 is 0x64, so 100 bytes follow the header.
  EXPECT_EQ(writeBinary(path.c_str(), 0x0801, 0x0865), 100);
  EXPECT_EQ(dir.read("out.prg"), bytes({0x01, 0x08}) + simulated_memory(0x0801, 100));
  // The file held 102 bytes before this call, so finding just two afterwards shows that it was
  // replaced and not overwritten from the front.
  EXPECT_EQ(writeBinary(path.c_str(), 0x0801, 0x0801), 0);
  EXPECT_EQ(dir.read("out.prg"), bytes({0x01, 0x08}));
  EXPECT_EQ(writeBinary(path.c_str(), 0xC000, 0xBFF0), -16);
  EXPECT_EQ(dir.read("out.prg"), bytes({0x00, 0xC0}));
  EXPECT_STREQ(myStatus, "untouched");

  // Round trip: what readBinary loads writes back identically.
  const std::string image = bytes({0x00, 0x20}) + pattern(300);
  std::int32_t load = 0;
  ASSERT_EQ(readBinary(dir.write("in.prg", image).c_str(), load), 300);
  EXPECT_EQ(writeBinary(path.c_str(), load, load + 300), 300);
  EXPECT_EQ(dir.read("out.prg"), image);
}

TEST_F(ImageFilesTest, WriteBinaryCannotCreate) {
  std::filesystem::create_directory(dir.file("folder"));
  const std::array<std::string, 2> paths{dir.file("folder"), dir.file("missing/out.prg")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // The range holds 16 bytes, so a result of 0 means failure here and not an empty range.
    EXPECT_EQ(writeBinary(path.c_str(), 0x1000, 0x1010), 0);
    EXPECT_EQ(std::string(myStatus),
              ("error writing file:" + path).substr(0, SOURCE_STATUSSIZE - 1));
  }
}

TEST_F(ImageFilesTest, HexDigits) {
  struct Case {
    std::int32_t v;
    const char* two;
    const char* four;
  };
  const std::array<Case, 5> cases{{
      {0x1A5, "A5", "01A5"},
      {10, "0A", "000A"},
      {0x12345, "45", "2345"},
      {0, "00", "0000"},
      {-1, "FF", "FFFF"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_STREQ(makeHEX2(c.v), c.two);
    EXPECT_STREQ(makeHEX4(c.v), c.four);
  }
}

TEST_F(ImageFilesTest, MemText) {
  text_copy(myEditor.fill, ".");
  mySource.lastLine = 1;
  mySourceLines[0].kind = 0xA9;
  mySourceLines[0].address = 0x1000;
  mySourceLines[1].kind = KIND_LABEL;
  mySourceLines[1].address = 0x1000;
  simulator_writebyte(0x1000, 0xEE);  // the opcode comes from the record, not memory
  simulator_writebyte(0x1001, 0x05);
  simulator_writebyte(0x1002, 0x7F);
  struct Case {
    std::int32_t line, count, width;
    const char* text;
  };
  // A width of 9 gives 9 / 3 = 3 positions, so a count of 2 leaves one for the fill; a width of 11
  // also gives 3. The width pads but does not cut: count 3 at width 3 still shows three bytes. The
  // opcode appears even for count 0.
  const std::array<Case, 9> cases{{
      {0, 2, 9, "A9 05 .. "},
      {0, 1, 9, "A9 .. .. "},
      {0, 0, 0, "A9 "},
      {0, 3, 3, "A9 05 7F "},
      {0, 3, 11, "A9 05 7F "},
      {1, 2, 9, ".. .. .. "},
      {1, 2, 0, ""},
      {2, 2, 6, ".. .. "},  // no such line
      {-1, 2, 3, ".. "},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(makeMEM(c.line, c.count, c.width), c.text);
  }
  // A long text is cut at its buffer, also for a count or width that would
  // take billions of groups.
  std::string full = "A9 05 7F ";
  while (full.size() < IMAGE_MEMTEXTSIZE - 1) full += "00 ";
  // 85 groups of three fill the 255 characters, so the last byte shown is the one at 0x1054; those
  // above 0x1002 were not written and read 0.
  EXPECT_EQ(std::string(makeMEM(0, INT32_MAX, 0)), full.substr(0, IMAGE_MEMTEXTSIZE - 1));
  EXPECT_EQ(std::string(makeMEM(1, 0, INT32_MAX)).size(), IMAGE_MEMTEXTSIZE - 1);
}

}  // namespace
