/*
 * Checks the text the sid command prints, with no processor and no file involved. tune_of writes a
 * header byte by byte and has transfer_sidheader decode it, so the header tests cover the decoded
 * fields as monitor_sidheader words them. The frame tests hold a line of monitor_sidframeline
 * against its heading, by length and by the column of the bars, since the two are built by
 * separate functions and must stay aligned.
 */
#include "sid_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// A header of `version` with the fields the tests vary; the rest as a tune
// of one song at 1000.
MonitorTune tune_of(const char* magic, int version, int load, int init, int play,
                    std::uint32_t speed) {
  MonitorTune tune;
  std::array<std::uint8_t, TRANSFER_SIDHEADERSIZE> h{};
  std::memcpy(h.data(), magic, 4);
  // The header's 16-bit fields are stored high byte first: put16(0x08, 0x1003) writes 10 at 8 and
  // 03 at 9.
  const auto put16 = [&h](std::size_t at, int value) {
    h[at] = static_cast<std::uint8_t>(value >> 8);
    h[at + 1] = static_cast<std::uint8_t>(value);
  };
  put16(0x04, version);
  // The data offset has to agree with the version: a version 1 header ends at $76, a later one at
  // $7C.
  put16(0x06, version == 1 ? 0x76 : 0x7C);
  put16(0x08, load);
  put16(0x0A, init);
  put16(0x0C, play);
  put16(0x0E, 3);
  // Start song 2, not 1, so the speed line depends on bit 1 of the speed field: $2 reads as CIA
  // timer and $1 as vertical blank.
  put16(0x10, 2);
  put16(0x12, static_cast<int>(speed >> 16));
  put16(0x14, static_cast<int>(speed & 0xFFFF));
  std::memcpy(&h[0x16], "song", 4);
  std::memset(&h[0x36], 'a', 32);  // a text that fills its field has no NUL
  // The last byte is not ASCII, so the expected text has it escaped as \xE9.
  std::memcpy(&h[0x56], "1987 \xE9", 6);
  if (version >= 2) put16(0x76, 0x24);
  tune.header = transfer_sidheader(h);
  tune.loaded = true;
  // The range comes from these two, $1000 + $100 - 1 = $10FF, even when the header's own load
  // address is 0.
  tune.load = 0x1000;
  tune.size = 0x100;
  return tune;
}

TEST(MonitorSid, HeaderOfAVersion1TuneWithCiaSpeedAndInitAtTheLoadAddress) {
  EXPECT_EQ(monitor_sidheader(tune_of("PSID", 1, 0x1000, 0, 0x1003, 0x2)),
            "format   PSID version 1\n"
            "load     $1000-$10FF\n"
            "init     $1000 (the load address)\n"
            "play     $1003\n"
            "songs    3, start song 2\n"
            "speed    $00000002 (start song: CIA timer)\n"
            "name     song\n"
            "author   aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
            "released 1987 \\xE9\n");
}

TEST(MonitorSid, HeaderOfAnRsidTuneThatInstallsItsInterrupt) {
  MonitorTune tune = tune_of("RSID", 3, 0, 0x1000, 0, 0x1);
  const std::string shown = monitor_sidheader(tune);
  EXPECT_NE(shown.find("format   RSID version 3\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("load     $1000-$10FF (from the data)\n"), std::string::npos);
  EXPECT_NE(shown.find("play     $0000 (the interrupt that init installs)\n"), std::string::npos);
  EXPECT_NE(shown.find("speed    $00000001 (start song: vertical blank)\n"), std::string::npos);
  EXPECT_NE(shown.find("flags    $0024\n"), std::string::npos);
  // The header stays the same from here on; the words after a play address of 0 change with
  // initialised and then with irq_vector.
  tune.initialised = true;
  EXPECT_NE(monitor_sidheader(tune).find("play     $0000 (init installed no interrupt)\n"),
            std::string::npos);
  tune.irq_vector = 0xFFFE;
  EXPECT_NE(monitor_sidheader(tune).find("play     $0000 (the interrupt through $FFFE)\n"),
            std::string::npos);
}

TEST(MonitorSid, FrameLineColumnsLineUpUnderTheHeading) {
  std::array<std::uint8_t, MONITOR_SIDREGISTERS> registers{};
  for (std::size_t i = 0; i < registers.size(); ++i)
    registers[i] = static_cast<std::uint8_t>(0xE0 + i);
  // The numbers fill their columns or nearly so, and the registers all differ, so a register out
  // of order or a column too narrow changes the line.
  const std::string line = monitor_sidframeline(12345, registers, 19656, 1234567890);
  EXPECT_EQ(line,
            "12345 | E0 E1 E2 E3 E4 E5 E6 | E7 E8 E9 EA EB EC ED | EE EF F0 F1 F2 F3 F4 | "
            "F5 F6 F7 F8 |  19656 | 1234567890\n");
  const std::uint16_t one[] = {0xD400};
  EXPECT_EQ(monitor_siddumpheading(one), MONITOR_SIDDUMPHEADING);
  const std::string heading = MONITOR_SIDDUMPHEADING;
  ASSERT_EQ(line.size(), heading.size());
  for (std::size_t i = 0; i < line.size(); ++i)
    if (heading[i] == '|') {
      EXPECT_EQ(line[i], '|') << "column " << i;
    }
}

TEST(MonitorSid, FrameLineOfTwoSidsLinesUpUnderItsHeading) {
  std::array<std::uint8_t, 2 * MONITOR_SIDREGISTERS> registers{};
  // Register 1 of the second SID, the one nonzero value, shows where that SID's group lands.
  registers[MONITOR_SIDREGISTERS + 1] = 0x5A;
  const std::uint16_t two[] = {0xD400, 0xD420};
  const std::string heading = monitor_siddumpheading(two);
  const std::string line = monitor_sidframeline(1, registers, 50, 3024);
  ASSERT_EQ(line.size(), heading.size());
  EXPECT_EQ(heading.substr(0, 24), "frame | 00 01 02 03 04 0");
  // 5 columns of frame number, 3 of the bar, then 20 + 3 + 20 + 3 + 20 + 3 + 11 for the first SID
  // make 88.
  EXPECT_EQ(line.substr(88, 11), " | 00 5A 00");  // the second SID's group begins
  for (std::size_t i = 0; i < line.size(); ++i)
    if (heading[i] == '|') {
      EXPECT_EQ(line[i], '|') << "column " << i;
    }
}

}  // namespace
