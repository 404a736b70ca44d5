/*
 * Checks run_readimage against a table of small files built by hand, one row for each kind,
 * placement or refusal. A shared sim65 header and the head of a BASIC line are the building
 * blocks, and rows cut, patch or extend them. A second test looks at the sim65 fields that the
 * table has no column for.
 */
#include "run_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies by iterator, so zero bytes inside the text are kept.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// One file with its placement and the expected outcome. The columns after `result` describe the
// image and are compared only when `result` is 0; `error` is compared in every row and is empty
// for a success.
struct ImageCase {
  const char* name;
  std::string file;
  RunPlacement placement;
  int result;
  RunKind kind;
  std::uint16_t load, start;
  std::size_t size;
  const char* error;
};

// The explicit length is needed because the text holds zero bytes, at which a plain literal would
// end. The fields are version 2, CPU type 0, stack pointer at $80, load address $0200 and start
// $0210.
const std::string kHeader = std::string("sim65\x02\x00\x80\x00\x02\x10\x02", 12);
// Link $080B, line number 10 and the SYS token. Rows add the digits as a separate string, since
// digits written straight after "\x9e" would be read as part of that escape. With " 2061" and
// three zero bytes the data is 5 + 5 + 3 = 13 bytes long.
const std::string kBasic = std::string("\x0b\x08\x0a\x00\x9e", 5);

// clang-format off
const ImageCase kCases[] = {
  // name                 file                                          placement    result kind                 load    start   size  error
  {"sim65",               kHeader + "\xEA\x60",                         {},          0,  RunKind::sim65,       0x0200, 0x0210, 2,    ""},
  {"sim65 start",         kHeader + "\xEA",                             {-1, 0x300}, 0,  RunKind::sim65,       0x0200, 0x0300, 1,    ""},
  {"sim65 short",         std::string("sim65\x02\x00", 7),              {},          -1, RunKind::raw,         0,      0,      0,    "the sim65 header is cut short"},
  {"sim65 version",       std::string("sim65\x01", 6) + kHeader.substr(6), {},       -1, RunKind::raw,         0,      0,      0,    "sim65 binary version 1 is not supported (only version 2)"},
  {"sim65 65c02",         kHeader.substr(0, 6) + "\x01" + kHeader.substr(7), {},     -1, RunKind::raw,         0,      0,      0,    "a 65C02 binary (cl65 -t sim65c02) cannot run here: the core is an NMOS 6510; build it with -t sim6502"},
  {"sim65 cpu",           kHeader.substr(0, 6) + "\x07" + kHeader.substr(7), {},     -1, RunKind::raw,         0,      0,      0,    "unknown CPU type 7"},
  {"sim65 too long",      kHeader.substr(0, 8) + std::string("\xFF\xFF", 2) + kHeader.substr(10) + "ab", {}, -1, RunKind::raw, 0, 0, 0, "the program reaches past $FFFF"},
  {"sys line",            std::string("\x01\x08", 2) + kBasic + " 2061" + std::string("\0\0\0", 3), {}, 0, RunKind::loadaddress, 0x0801, 2061, 13, ""},
  {"sys no blank",        std::string("\x01\x08", 2) + kBasic + "4096", {},        0,  RunKind::loadaddress, 0x0801, 4096,   9,    ""},
  {"sys too big",         std::string("\x01\x08", 2) + kBasic + "65536", {},       0,  RunKind::loadaddress, 0x0801, 0x0801, 10,   ""},
  {"basic without sys",   std::string("\x01\x08\x0b\x08\x0a\x00\x99\x22", 8), {},  0,  RunKind::loadaddress, 0x0801, 0x0801, 6,    ""},
  {"at c000",             std::string("\x00\xC0\x60", 3),               {},          0,  RunKind::loadaddress, 0xC000, 0xC000, 1,    ""},
  {"at c000 started",     std::string("\x00\xC0\x60", 3),               {-1, 0xC001}, 0, RunKind::loadaddress, 0xC000, 0xC001, 1,    ""},
  {"address only",        std::string("\x00\xC0", 2),                   {},          -1, RunKind::loadaddress, 0xC000, 0,      0,    "the program holds no data and names no start"},
  {"one byte",            std::string("\x00", 1),                       {},          -1, RunKind::raw,         0,      0,      0,    "not a program: no load address (a raw image needs --load and --start)"},
  {"past ffff",           std::string("\xFF\xFF\x01\x02", 4),           {},          -1, RunKind::loadaddress, 0xFFFF, 0,      2,    "the program reaches past $FFFF"},
  {"raw",                 kHeader,                                      {0x1000, 0x1004}, 0, RunKind::raw,     0x1000, 0x1004, 12,   ""},
  {"raw without start",   std::string("\xEA", 1),                       {0x1000, -1}, -1, RunKind::raw,        0x1000, 0,      1,    "a raw image (--load) needs --start ADDR"},
  {"raw too long",        std::string("\xEA\xEA", 2),                   {0xFFFF, 0}, -1, RunKind::raw,         0xFFFF, 0,      2,    "the program reaches past $FFFF"},
};
// clang-format on

TEST(RunImage, KindsPlacementsAndRefusals) {
  for (const ImageCase& c : kCases) {
    // Puts the row's name into the message of a failed check.
    SCOPED_TRACE(c.name);
    // Has to be a named vector that outlives the checks, as image.data points into it.
    const std::vector<std::uint8_t> file = bytes(c.file);
    RunImage image;
    std::string error;
    EXPECT_EQ(run_readimage(file, c.placement, &image, &error), c.result);
    EXPECT_EQ(error, c.error);
    if (c.result != 0) continue;
    EXPECT_EQ(image.kind, c.kind);
    EXPECT_EQ(image.load, c.load);
    EXPECT_EQ(image.start, c.start);
    EXPECT_EQ(image.data.size(), c.size);
    // These two checks hold the promise that the data lies within the file and is no copy.
    EXPECT_GE(image.data.data(), file.data());
    EXPECT_LE(image.data.data() + image.data.size(), file.data() + file.size());
  }
}

TEST(RunImage, Sim65HeaderFields) {
  const std::vector<std::uint8_t> file = bytes(kHeader + "\x60");
  RunImage image;
  std::string error;
  // ASSERT rather than EXPECT: after a failure image.data would be empty and reading its first
  // byte out of range.
  ASSERT_EQ(run_readimage(file, {}, &image, &error), 0);
  EXPECT_EQ(image.sp_zp, 0x80);
  // The first data byte is the one right behind the 12 bytes of header.
  EXPECT_EQ(image.data[0], 0x60);
}

}  // namespace
