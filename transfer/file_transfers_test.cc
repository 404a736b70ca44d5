/*
 * Checks the transfers between files and a simulated C64: sending raw binaries, load-address
 * programs and SID tunes, fetching memory into files, filling memory, and the run requests that
 * follow a send. A typical test writes its input into a scratch directory, calls the transfer,
 * then compares the returned byte count, the console or stderr text and the simulated memory or
 * output file with exact expectations. Timing comes from a fake clock driven by globals, which the
 * fixture resets before each test. Tests that need a file size limit or fewer privileges run the
 * transfer in a child process and get its result back as text.
 */
#include "file_transfers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../frontend/settings.h"
#include "../platform/clock.h"
#include "../platform/console.h"
#include "../platform/files.h"
#include "../platform/textcopy.h"
#include "../source/image_files.h"
#include "../source/source_store.h"
#include "../target/memory_simulator.h"
#include "../target/simulated_memory_test.h"
#include "../target/target_access.h"
#include "../tests/support/bytes.h"
#include "../tests/support/console_capture.h"
#include "../tests/support/run_process.h"
#include "../tests/support/settings_guard.h"
#include "../tests/support/temp_dir.h"

namespace {

// The clock answers each pair of readings with t0 and t0 + elapsed_ms, so a
// transfer sees exactly the elapsed time a test asks for.
PlatformTime clock_base{1000, 0};
std::uint32_t clock_elapsed = 0;
// Readings are paired by parity: an even count answers with the start time, an odd one with the
// end time. Setting this back to 0 makes the next transfer begin on a start reading.
unsigned clock_calls = 0;
std::vector<std::uint32_t> controls_at_clock;  // requests noted at each reading

// Notes how many control requests had been made before this reading, then answers with the start
// or end time. The sum is done in 64 bits and split again: 4294967 s 295 ms plus 706 ms gives 1001
// ms, which carries over to 4294968 s 1 ms.
PlatformTime fake_clock() {
  controls_at_clock.push_back(target_lastcontrol.count);
  if (clock_calls++ % 2 == 0) return clock_base;
  const std::uint64_t ms = std::uint64_t{clock_base.milliseconds} + clock_elapsed;
  return PlatformTime{static_cast<std::uint32_t>(clock_base.seconds + ms / 1000),
                      static_cast<std::uint32_t>(ms % 1000)};
}

// Puts the load address in front of the data, low byte first: 0x0801 gives a file that begins 01
// 08.
std::string load_file(std::uint16_t load, const std::string& data) {
  return bytes({load & 0xFF, load >> 8}) + data;
}

// A PSID v2 tune: 0x7C header bytes, then `data`.
std::string psid(std::uint16_t load, std::uint16_t init, std::uint16_t play,
                 const std::string& data, std::uint16_t dataoffset = 0x7C) {
  // The data starts at byte 0x7C whatever dataoffset says; the argument changes only the header
  // field, so a test can name an offset beyond the end of the file.
  std::string header(0x7C, '\0');
  header.replace(0, 4, "PSID");
  // Header words are stored high byte first, the reverse of load_file: 0x1003 becomes 10 03.
  const auto put16 = [&](std::size_t at, std::uint16_t v) {
    header[at] = static_cast<char>(v >> 8);
    header[at + 1] = static_cast<char>(v & 0xFF);
  };
  put16(4, 2);
  put16(6, dataoffset);
  put16(8, load);
  put16(10, init);
  put16(12, play);
  put16(14, 1);
  put16(16, 1);
  // The replaced length must equal the length of the text, nine characters, or the header would
  // change size and the data would no longer start at 0x7C.
  header.replace(0x16, 9, "test tune");
  return header + data;
}

// A c64 behind the simulator selection, console text into a scratch file,
// the working directory in a scratch directory (core_sendsidfile writes
// qv.dat there).
class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    select_machine(MACHINE_C64, 16);
    // With a port speed of 1 and no elapsed time, a test that does not care about timing still
    // gets fixed figures on its console line.
    port_speed = 1;
    console_silent = 0;
    ASSERT_TRUE(capture.ready());
    previous_dir = std::filesystem::current_path();
    // Tests pass bare file names to the transfers, so these must resolve to the same directory
    // that dir.write fills.
    std::filesystem::current_path(dir.path());
    clock_base = PlatformTime{1000, 0};
    clock_elapsed = 0;
    clock_calls = 0;
    controls_at_clock.clear();
    platform_set_clock(fake_clock);
    target_resetcontrol();
  }
  // Runs before the fixture's members are destroyed, so the process has already left the scratch
  // directory when dir goes away.
  void TearDown() override {
    platform_set_clock(nullptr);
    std::filesystem::current_path(previous_dir);
  }
  // Everything printed on the console since the last call.
  std::string console() { return capture.take(); }
  // Constructed before SetUp runs, and so before any setting is changed; as the first member it is
  // also destroyed last.
  SettingsGuard settings;
  ConsoleCapture capture;
  TempDir dir;
  std::filesystem::path previous_dir;
};

// 8192 bytes in 2000 ms are 4096 bytes per second. Baud counts nine bits per byte, 36864, and
// 36864 of 38400 is exactly 96%.
TEST_F(TransferTest, DemoBinConsoleLine) {
  dir.write("demo.bin", pattern(8192));
  port_speed = 38400;
  clock_elapsed = 2000;
  EXPECT_EQ(core_sendbinfile("demo.bin", 0x1000, 0, 0), 0x2000u);
  EXPECT_EQ(console(),
            "sending binary demo.bin (1000-3000:2000) ... "
            "(4096 bytes/sec, 36864 baud, 96% of 38400 baud)\n\r");
  EXPECT_EQ(simulated_memory(0x1000, 8192), pattern(8192));
}

// Pins the rounding of the figures. Each is cut, not rounded, and baud comes from the size rather
// than from the printed byte rate: 1000 bytes in 330 ms give 3030 bytes/sec but 27272 baud, where
// 9 * 3030 would be 27270. An elapsed time of 0 counts as 1 ms, so 1000 bytes read as 1000000
// bytes/sec.
TEST_F(TransferTest, StatisticsFigures) {
  struct Case {
    std::uint32_t size, elapsed, speed;
    PlatformTime base;
    const char* statistics;
  };
  const std::array<Case, 8> cases{{
      {8192, 2000, 38400, {1000, 0}, " (4096 bytes/sec, 36864 baud, 96% of 38400 baud)\n\r"},
      {1000, 330, 38400, {1000, 0}, " (3030 bytes/sec, 27272 baud, 71% of 38400 baud)\n\r"},
      {49152, 13000, 38400, {1000, 0}, " (3780 bytes/sec, 34028 baud, 88% of 38400 baud)\n\r"},
      {1000, 0, 1, {1000, 0}, " (1000000 bytes/sec, 9000000 baud, 900000000% of 1 baud)\n\r"},
      // The millisecond count wraps at 2^32 between the two readings: 706 ms.
      {706, 706, 9600, {4294967, 295}, " (1000 bytes/sec, 9000 baud, 93% of 9600 baud)\n\r"},
      // No nominal speed: the percentage reads 0.
      {1000, 1000, 0, {1000, 0}, " (1000 bytes/sec, 9000 baud, 0% of 0 baud)\n\r"},
      // 2.7e9 % does not fit a signed 32-bit number.
      {3000, 0, 1, {1000, 0}, " (3000000 bytes/sec, 27000000 baud, 2147483647% of 1 baud)\n\r"},
      // A port speed above the signed range is printed as it is.
      {1000,
       1000,
       4000000000u,
       {1000, 0},
       " (1000 bytes/sec, 9000 baud, 0% of 4000000000 baud)\n\r"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statistics);
    dir.write("s.bin", pattern(c.size));
    port_speed = c.speed;
    clock_base = c.base;
    clock_elapsed = c.elapsed;
    // Each case changes the clock's base, so its transfer has to begin on a start reading again.
    clock_calls = 0;
    EXPECT_EQ(core_sendbinfile("s.bin", 0x0400, 0, 0), c.size);
    const std::string text = console();
    // Drops the name and range, which other tests cover; the 4 is the length of the " ..." that
    // ends them.
    const std::size_t cut = text.find(" ...") + 4;
    EXPECT_EQ(text.substr(cut), c.statistics);
  }
}

// A line passed in is the one reported against, whatever the program's
// settings say.
TEST_F(TransferTest, TheLinePassedInWinsOverTheSettings) {
  dir.write("s.bin", pattern(1000));
  // The length is given because the header begins with a zero byte, which would otherwise end the
  // literal. The two bytes are load address 0x1000.
  dir.write("s.prg", std::string("\x00\x10", 2) + pattern(1000));
  port_speed = 1;
  // The settings contradict the line in both halves of the test: silent here while the line is
  // loud, loud below while the line is quiet. Output that followed the settings would fail either
  // check.
  console_silent = 1;
  clock_elapsed = 1000;
  const TransferLine loud{9600, false};
  EXPECT_EQ(core_sendbinfile("s.bin", 0x0400, 0, 0, loud), 1000u);
  EXPECT_EQ(console(),
            "sending binary s.bin (0400-07e8:03e8) ... "
            "(1000 bytes/sec, 9000 baud, 93% of 9600 baud)\n\r");
  console_silent = 0;
  const TransferLine quiet{9600, true};
  EXPECT_EQ(core_sendbinfile("s.bin", 0x0400, 0, 0, quiet), 1000u);
  EXPECT_EQ(core_execfile("s.prg", 0, quiet), 1000u);
  EXPECT_EQ(ss_getfile("out.prg", 0x1000, 0x1010, quiet), 0x10u);
  EXPECT_EQ(console(), "");
}

// One row for both range tests: the arguments of the call, the byte count it returns, the console
// text up to " ..." and the memory afterwards.
struct RangeCase {
  const char* name;
  std::string content;
  std::uint32_t start, end;
  long offset;
  std::uint32_t size;
  const char* console;
  std::uint32_t check_at;  // where the first sent byte lands
  std::string expected;    // what lies there afterwards
};

// For a raw binary the end is exclusive. A start of 0, or an end of 0, takes the size from the
// whole file; otherwise it is end minus start. An offset does not shrink that size, so with offset
// 4 in a 16-byte file 12 bytes are data and the last 4 read as 0xFF. The extra zero in many
// expected strings proves that the byte after the range was left alone.
TEST_F(TransferTest, SendBinFileRanges) {
  const std::string data = pattern(16);
  const std::vector<RangeCase> cases{
      {"start 0 ignores the end", data, 0, 0x2000, 0, 16,
       "sending binary r.bin (0000-0010:0010) ...", 0, data + std::string(1, '\0')},
      {"start and end 0", data, 0x1000, 0, 0, 16, "sending binary r.bin (1000-1010:0010) ...",
       0x1000, data + std::string(1, '\0')},
      {"end past the data", data, 0x1000, 0x1800, 0, 0x800,
       "sending binary r.bin (1000-1800:0800) ...", 0x1000,
       data + std::string(0x7F0, '\xFF') + std::string(1, '\0')},
      {"offset with end 0 counts the whole file", data, 0x1000, 0, 4, 16,
       "sending binary r.bin (1000-1010:0010) ...", 0x1000,
       data.substr(4) + std::string(4, '\xFF')},
      {"empty file", "", 0x1000, 0, 0, 0, "sending binary r.bin (1000-1000:0000) ...", 0x1000,
       std::string(1, '\0')},
      {"one byte", "A", 0x1000, 0, 0, 1, "sending binary r.bin (1000-1001:0001) ...", 0x1000,
       std::string("A") + '\0'},
      {"end exactly 0x10000", data, 0xFFF0, 0, 0, 16,
       "warning:r.bin end >0xffff\n\rsending binary r.bin (fff0-10000:0010) ...", 0xFFF0, data},
      {"end beyond 0xFFFF wraps in c64 memory", data, 0xFFF8, 0, 0, 16,
       "warning:r.bin end >0xffff\n\rsending binary r.bin (fff8-10008:0010) ...", 0,
       data.substr(8) + std::string(1, '\0')},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Memory has to be zero again before each case, or bytes left by the previous one would spoil
    // the check for the untouched byte after the range.
    ASSERT_EQ(c64_init(), 0);
    dir.write("r.bin", c.content);
    EXPECT_EQ(core_sendbinfile("r.bin", c.start, c.end, c.offset), c.size);
    const std::string text = console();
    // Keeps a leading warning and the range but cuts off the statistics. The warning here ends in
    // "\n\r", while ss_sendfile ends its own in "\n" alone.
    EXPECT_EQ(text.substr(0, text.find(" ...") + 4), c.console);
    EXPECT_EQ(simulated_memory(c.check_at, c.expected.size()), c.expected);
  }
}

// The two header bytes count neither in the size nor in the offset. With start 0 the header gives
// the address: 0x0801 plus 100 bytes ends at 0x0865. With a start given the header is skipped but
// not used, and offset 10 begins at file byte 12. Offset 98 leaves 2 real bytes of 100, and the
// other 98 arrive as 0xFF.
TEST_F(TransferTest, SendFileRanges) {
  const std::string data = pattern(100);
  const std::string file = load_file(0x0801, data);
  const std::vector<RangeCase> cases{
      {"from the header", file, 0, 0, 0, 100, "sending r.prg (0801-0865:0064) ...", 0x0801,
       data + std::string(1, '\0')},
      {"start given, header without effect", file, 0xC000, 0, 0, 100,
       "sending r.prg (c000-c064:0064) ...", 0xC000, data + std::string(1, '\0')},
      {"start and end given", file, 0x2000, 0x2010, 0, 16, "sending r.prg (2000-2010:0010) ...",
       0x2000, data.substr(0, 16) + std::string(1, '\0')},
      {"offset counted after the header", file, 0x2000, 0x2010, 10, 16,
       "sending r.prg (2000-2010:0010) ...", 0x2000, data.substr(10, 16)},
      {"offset beyond the data", file, 0x2000, 0, 98, 100, "sending r.prg (2000-2064:0064) ...",
       0x2000, data.substr(98) + std::string(98, '\xFF') + std::string(1, '\0')},
      {"header alone", bytes({0x00, 0xC0}), 0, 0, 0, 0, "sending r.prg (c000-c000:0000) ...",
       0xC000, std::string(1, '\0')},
      {"end above 0xFFFF", load_file(0xFFFF, "ab"), 0, 0, 0, 2,
       "warning:r.prg end >0xffff\nsending r.prg (ffff-10001:0002) ...", 0xFFFF, "a"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c64_init(), 0);
    dir.write("r.prg", c.content);
    // A writable array, because ss_sendfile may shorten the name in place; it is filled anew for
    // each case.
    char path[256] = "r.prg";
    EXPECT_EQ(ss_sendfile(path, c.start, c.end, c.offset), c.size);
    const std::string text = console();
    EXPECT_EQ(text.substr(0, text.find(" ...") + 4), c.console);
    EXPECT_EQ(simulated_memory(c.check_at, c.expected.size()), c.expected);
  }
}

// The name ends at the first control character, 0x7F or byte above it, while a space is kept. The
// two files differ in size, 2 bytes and 1, so the returned count shows which one was opened: a cut
// at the space would not find "my game.prg".
TEST_F(TransferTest, SendFileCutsPathInPlace) {
  dir.write("game.prg", load_file(0x0801, "xy"));
  dir.write("my game.prg", load_file(0x0900, "z"));
  struct Case {
    std::string given;
    const char* cut;
    std::uint32_t size;
  };
  const std::array<Case, 5> cases{{
      {"game.prg\r\n", "game.prg", 2},
      {"game.prg\tjunk", "game.prg", 2},
      {"game.prg\x7f", "game.prg", 2},
      {"game.prg\xc3\xa9", "game.prg", 2},
      {"my game.prg", "my game.prg", 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    char path[256] = {};
    text_copy(path, c.given);
    EXPECT_EQ(ss_sendfile(path, 0, 0, 0), c.size);
    EXPECT_STREQ(path, c.cut);
    EXPECT_NE(console().find(std::string("sending ") + c.cut + " ("), std::string::npos);
  }
  // A text without a terminator inside its buffer is cut at the buffer's
  // last byte, never read beyond it.
  char unterminated[8] = {'g', 'a', 'm', 'e', '.', 'p', 'r', 'g'};
  testing::internal::CaptureStderr();
  EXPECT_EQ(ss_sendfile(unterminated, 0, 0, 0), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open input exec file 'game.pr'\n\r");
}

// With no run address the load address decides: 0x0801 leads to an execute request, another
// address such as 0xC000 to setpc at that address. A nonzero run address leads to setpc there,
// even for a file loaded at 0x0801.
TEST_F(TransferTest, ExecFileRunDecision) {
  struct Case {
    std::uint16_t load;
    std::uint32_t run;
    TargetControl request;
    std::uint32_t address;
  };
  const std::array<Case, 4> cases{{
      {0x0801, 0, TargetControl::execute, 0x0801},
      {0xC000, 0, TargetControl::setpc, 0xC000},
      {0x0801, 0x1000, TargetControl::setpc, 0x1000},
      {0xC000, 0x1000, TargetControl::setpc, 0x1000},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    ASSERT_EQ(c64_init(), 0);
    dir.write("run.prg", load_file(c.load, pattern(16)));
    target_resetcontrol();
    // The list grows with every clock reading, so it is emptied to hold just the two readings
    // around this case's transfer. Both must show a count of 0, while the count after the call is
    // 1.
    controls_at_clock.clear();
    EXPECT_EQ(core_execfile("run.prg", c.run), 16u);
    EXPECT_EQ(target_lastcontrol.request, c.request);
    EXPECT_EQ(target_lastcontrol.address, c.address);
    EXPECT_EQ(target_lastcontrol.count, 1u);
    // Nothing was requested while the bytes moved.
    EXPECT_EQ(controls_at_clock, (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(simulated_memory(c.load, 16), pattern(16));
    char expected[64];
    std::snprintf(expected, sizeof expected, "sending run.prg (%04x-%04x:0010) ...", c.load,
                  c.load + 16);
    EXPECT_EQ(console().substr(0, std::strlen(expected)), expected);
  }
}

TEST_F(TransferTest, SidTuneWithHeaderLoadAddress) {
  const std::string data = pattern(0x800, 3);
  dir.write("tune.sid", psid(0x1000, 0x1000, 0x1003, data));
  // 0x7C header bytes plus 0x800 data bytes, which makes 124 + 2048 = 2172.
  ASSERT_EQ(std::filesystem::file_size(dir.file("tune.sid")), 2172u);
  // An existing file must be replaced as a whole; appending, or overwriting only its first bytes,
  // would leave some of this text behind.
  dir.write("qv.dat", "stale contents");
  EXPECT_EQ(core_sendsidfile("tune.sid"), 0x800u);
  EXPECT_EQ(console(),
            "sending tune.sid (1000:1003:1000-1800:0800) ... "
            "(2048000 bytes/sec, 18432000 baud, 1843200000% of 1 baud)\n\r");
  // Two addresses, low byte first although the tune's header holds them high byte first: 0x1000,
  // then 0x1003.
  EXPECT_EQ(dir.read("qv.dat"), bytes({0x00, 0x10, 0x03, 0x10}));
  EXPECT_EQ(simulated_memory(0x1000, 0x801), data + std::string(1, '\0'));
}

// A load address of 0 in the header means that the first two data bytes hold it, low byte first.
// These two still count in the returned and printed size, 0x802, while the printed range 1000-1800
// covers only the 0x800 bytes that reach memory.
TEST_F(TransferTest, SidTuneWithLoadAddressInData) {
  const std::string data = pattern(0x800, 5);
  dir.write("tune.sid", psid(0, 0x1000, 0x1003, bytes({0x00, 0x10}) + data));
  ASSERT_EQ(std::filesystem::file_size(dir.file("tune.sid")), 2174u);
  EXPECT_EQ(core_sendsidfile("tune.sid"), 0x802u);
  const std::string text = console();
  EXPECT_EQ(text.substr(0, text.find(" ...") + 4),
            "sending tune.sid (1000:1003:1000-1800:0802) ...");
  EXPECT_EQ(dir.read("qv.dat"), bytes({0x00, 0x10, 0x03, 0x10}));
  // The data comes from file offset 0x7E: the address bytes are not sent.
  EXPECT_EQ(simulated_memory(0x1000, 0x801), data + std::string(1, '\0'));
}

// 0x200 bytes from 0xFF00 end at 0x10100. The first 0x100 fill memory up to 0xFFFF, and the rest
// wrap around to address 0.
TEST_F(TransferTest, SidTuneEndAboveFfffWarnsEvenWhenSilent) {
  dir.write("high.sid", psid(0xFF00, 0xFF00, 0, pattern(0x200)));
  console_silent = 1;
  EXPECT_EQ(core_sendsidfile("high.sid"), 0x200u);
  EXPECT_EQ(console(), "warning:high.sid end >0xffff\n");
  EXPECT_EQ(simulated_memory(0xFF00, 0x100), pattern(0x200).substr(0, 0x100));
  EXPECT_EQ(simulated_memory(0, 0x100), pattern(0x200).substr(0x100));
}

TEST_F(TransferTest, SidTuneIsNotSentWithoutItsAddressFile) {
  dir.write("tune.sid", psid(0x1000, 0x1000, 0x1003, pattern(64)));
  // A directory of that name makes opening qv.dat for writing fail. The empty console and the
  // clear memory then show that qv.dat is opened before anything is printed or sent.
  std::filesystem::create_directory(dir.file("qv.dat"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(core_sendsidfile("tune.sid"), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open output file 'qv.dat'\n");
  EXPECT_EQ(console(), "");
  EXPECT_TRUE(simulated_memory_is_clear());
}

// The end is exclusive: 0x0801 to 0x0900 is 0xFF bytes, and the file is two bytes longer for its
// load address. 2295 of 38400 baud is 5.97%, printed as 5.
TEST_F(TransferTest, GetFileWritesHeaderAndRange) {
  for (std::uint32_t a = 0x0800; a < 0x0A00; ++a) simulator_writebyte(a, static_cast<int>(a * 3));
  port_speed = 38400;
  clock_elapsed = 1000;
  EXPECT_EQ(ss_getfile("out.prg", 0x0801, 0x0900), 0xFFu);
  EXPECT_EQ(
      console(),
      "getting out.prg (0801-0900:00ff) ... (255 bytes/sec, 2295 baud, 5% of 38400 baud)\n\r");
  const std::string out = dir.read("out.prg");
  ASSERT_EQ(out.size(), 2u + 0xFF);
  EXPECT_EQ(out.substr(0, 2), bytes({0x01, 0x08}));
  EXPECT_EQ(out.substr(2), simulated_memory(0x0801, 0xFF));
  // An empty range leaves the header alone.
  EXPECT_EQ(ss_getfile("empty.prg", 0xC000, 0xC000), 0u);
  EXPECT_EQ(dir.read("empty.prg"), bytes({0x00, 0xC0}));
  // The end above 0xFFFF draws the warning; c64 memory repeats there.
  console();
  EXPECT_EQ(ss_getfile("top.prg", 0xFFFF, 0x10001), 2u);
  EXPECT_EQ(console().substr(0, 28), "warning:top.prg end >0xffff\n");
  EXPECT_EQ(dir.read("top.prg"),
            bytes({0xFF, 0xFF}) + simulated_memory(0xFFFF, 1) + simulated_memory(0, 1));
}

// Each refusal must return 0, print its message on stderr only, and leave memory, the control
// requests and qv.dat untouched. The line ending belongs to the expected text and differs by
// function: the binary and exec open errors end in "\n\r", the others in "\n".
TEST_F(TransferTest, BadInputIsRefused) {
  dir.write("empty", "");
  dir.write("one", "A");
  // 13 bytes cut the last address field in half, since it takes up bytes 12 and 13.
  dir.write("short.sid", psid(0x1000, 0x1000, 0x1003, "").substr(0, 13));
  // The file is 0x7C + 16 = 0x8C bytes long, so a data offset of 0x200 lies beyond its end.
  dir.write("offset_past_end.sid", psid(0x1000, 0x1000, 0x1003, pattern(16), 0x200));
  // The load address is expected in the data, but only one of its two bytes is there.
  dir.write("address_cut.sid", psid(0, 0x1000, 0x1003, "\x10"));
  // On Linux fopen can open a directory for reading and fail only at the first read, so
  // directories are tested separately from absent files.
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    const char* name;
    std::function<std::uint32_t()> run;
    const char* error;
  };
  // Shared by the cases that call send, which refills it each time; it must outlive the list,
  // whose functions refer to it.
  char path[256];
  const auto send = [&](const char* name, std::uint32_t start, std::uint32_t end) {
    text_copy(path, name);
    return ss_sendfile(path, start, end, 0);
  };
  const std::vector<Case> cases{
      {"sendbin missing", [] { return core_sendbinfile("missing", 0x1000, 0, 0); },
       "Failed to open input bin file 'missing'\n\r"},
      {"sendbin directory", [] { return core_sendbinfile("folder", 0x1000, 0, 0); },
       "Failed to open input bin file 'folder'\n\r"},
      {"sendfile missing", [&] { return send("missing", 0, 0); },
       "Failed to open input exec file 'missing'\n\r"},
      {"sendfile directory", [&] { return send("folder", 0, 0); },
       "Failed to open input exec file 'folder'\n\r"},
      {"sendfile empty", [&] { return send("empty", 0, 0); },
       "Input file 'empty' too short for its header\n"},
      // L - 2 would wrap to an end below the start, and with a start given
      // to a range of 4 GiB.
      {"sendfile one byte", [&] { return send("one", 0, 0); },
       "Input file 'one' too short for its header\n"},
      {"sendfile one byte, start", [&] { return send("one", 0xC000, 0); },
       "Input file 'one' too short for its header\n"},
      {"sendfile one byte, range", [&] { return send("one", 0xC000, 0xC010); },
       "Input file 'one' too short for its header\n"},
      {"execfile missing", [] { return core_execfile("missing", 0); },
       "Failed to open input file 'missing'\n"},
      {"execfile directory", [] { return core_execfile("folder", 0); },
       "Failed to open input file 'folder'\n"},
      {"execfile empty", [] { return core_execfile("empty", 0x1000); },
       "Input file 'empty' too short for its header\n"},
      {"execfile one byte", [] { return core_execfile("one", 0); },
       "Input file 'one' too short for its header\n"},
      {"sid missing", [] { return core_sendsidfile("missing"); },
       "Failed to open input file 'missing'\n"},
      {"sid directory", [] { return core_sendsidfile("folder"); },
       "Failed to open input file 'folder'\n"},
      {"sid empty", [] { return core_sendsidfile("empty"); },
       "Input file 'empty' too short for its header\n"},
      {"sid shorter than its fields", [] { return core_sendsidfile("short.sid"); },
       "Input file 'short.sid' too short for its header\n"},
      {"sid data offset past the end", [] { return core_sendsidfile("offset_past_end.sid"); },
       "Input file 'offset_past_end.sid' too short for its header\n"},
      {"sid load address cut", [] { return core_sendsidfile("address_cut.sid"); },
       "Input file 'address_cut.sid' too short for its header\n"},
      {"getfile directory", [] { return ss_getfile("folder", 0x1000, 0x1010); },
       "Failed to open output file 'folder'\n"},
      {"getfile in a missing folder", [] { return ss_getfile("missing/out.prg", 0x1000, 0x1010); },
       "Failed to open output file 'missing/out.prg'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target_resetcontrol();
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    EXPECT_EQ(console(), "");
    EXPECT_TRUE(simulated_memory_is_clear());
    EXPECT_EQ(target_lastcontrol.count, 0u);
    // A tune has to be refused before qv.dat is created, so a failed send leaves no such file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("qv.dat")));
  }
}

// Permissions do not bind the superuser, so the open is tried by a child
// that gives up its privileges first when the tests run as root.
TEST_F(TransferTest, UnreadableFileCannotBeOpened) {
  const std::string path = dir.write("locked.bin", "data");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Lets another user enter the scratch directory, so that the child is stopped by the mode of the
  // file and not by that of the directory.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const ChildResult child =
      run_in_child([] { return std::to_string(core_sendbinfile("locked.bin", 0x1000, 0, 0)); },
                   {.unprivileged = true});
  EXPECT_EQ(child.value, "0");
  EXPECT_EQ(child.err, "Failed to open input bin file 'locked.bin'\n\r");
}

// Without the simulator the call still reports its line and returns the full 16 bytes; only the
// memory shows that nothing arrived.
TEST_F(TransferTest, NothingMovesWithoutTheSimulatorSelected) {
  dir.write("r.bin", pattern(16));
  target_simulator = 0;
  EXPECT_EQ(core_sendbinfile("r.bin", 0x1000, 0, 0), 16u);
  EXPECT_EQ(console().substr(0, 41), "sending binary r.bin (1000-1010:0010) ...");
  EXPECT_TRUE(simulated_memory_is_clear());
}

// Here the end is inclusive, unlike in the send and get calls: 0x0400 to 0x07E7 is 1000 bytes. An
// end below the start fills nothing, and neither does 0 to 0xFFFFFFFF, whose length of 2^32 wraps
// to 0 in 32 bits. Only the low byte of the value is used, so 0x1AB writes 0xAB.
TEST_F(TransferTest, MemFill) {
  struct Case {
    std::uint32_t start, end;
    int value;
    std::uint32_t first, count;  // the filled addresses
  };
  const std::array<Case, 5> cases{{
      {0x0400, 0x07E7, 0x20, 0x0400, 1000},
      {0x1234, 0x1234, 0x55, 0x1234, 1},
      {0x2000, 0x1FFF, 0x55, 0, 0},
      {0, 0xFFFFFFFF, 0x55, 0, 0},
      {0x3000, 0x3001, 0x1AB, 0x3000, 2},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ASSERT_EQ(c64_init(), 0);
    core_memfill(c.start, c.end, c.value);
    for (std::uint32_t a = 0; a < 0x10000; ++a) {
      // The first test keeps the unsigned subtraction from wrapping for addresses below the range.
      const bool inside = a >= c.first && a - c.first < c.count;
      // Checks all 64 KiB, so a stray write outside the range is found as well; the assertion
      // stops at the first wrong address instead of reporting thousands.
      ASSERT_EQ(simulator_readbyte(a), inside ? (c.value & 0xFF) : 0) << a;
    }
  }
  EXPECT_EQ(console(), "");
}

// target_lastcontrol holds just the latest request, so it is checked after each call, before the
// next one replaces it.
TEST_F(TransferTest, SetPcAndExecutePassTheAddressOn) {
  core_setpc(0xC000);
  EXPECT_EQ(target_lastcontrol.request, TargetControl::setpc);
  EXPECT_EQ(target_lastcontrol.address, 0xC000u);
  core_execute(0x0801);
  EXPECT_EQ(target_lastcontrol.request, TargetControl::execute);
  EXPECT_EQ(target_lastcontrol.address, 0x0801u);
}

// The committed hello.prg, built by cc65 from testdata/hello.c.
TEST_F(TransferTest, RealProgramRoundTrip) {
  const std::string original =
      read_file(std::string(REDOD_SOURCE_DIR) + "/transfer/testdata/hello.prg");
  ASSERT_GT(original.size(), 2u);
  ASSERT_EQ(original.substr(0, 2), bytes({0x01, 0x08}));
  const auto data = static_cast<std::uint32_t>(original.size() - 2);
  dir.write("hello.prg", original);

  // The newline has to be cut off the name before the file can be found.
  char path[256] = "hello.prg\n";
  EXPECT_EQ(ss_sendfile(path, 0, 0, 0), data);
  EXPECT_EQ(simulated_memory(0x0801, data), original.substr(2));
  EXPECT_EQ(ss_getfile("fetched.prg", 0x0801, 0x0801 + data), data);
  EXPECT_EQ(dir.read("fetched.prg"), original);

  ASSERT_EQ(c64_init(), 0);
  EXPECT_EQ(core_execfile("hello.prg", 0), data);
  EXPECT_EQ(target_lastcontrol.request, TargetControl::execute);
  EXPECT_EQ(target_lastcontrol.address, 0x0801u);
  EXPECT_EQ(writeBinary("written.prg", 0x0801, static_cast<std::int32_t>(0x0801 + data)),
            static_cast<std::int32_t>(data));
  EXPECT_EQ(dir.read("written.prg"), original);
}

// Runs `body` in a child process whose files may not grow beyond `limit`
// bytes, its standard error into `errors`. What `body` returns; -1 when the
// child did not get to return it.
int with_file_limit(std::uint64_t limit, std::string& errors, const std::function<int()>& body) {
  const ChildResult child =
      run_in_child([&] { return std::to_string(body()); }, {.file_size_limit = limit});
  errors = child.err;
  return child.value.empty() ? -1 : std::stoi(child.value);
}

// In each case the body returns 0 when the transfer was refused as expected. The limits are below
// what has to be written: 1000 against 0x8000 bytes, and 2 against the 4 bytes of qv.dat.
TEST_F(TransferTest, FailingWritesAreReported) {
  std::string errors;
  dir.write("big.prg", pattern(300));
  EXPECT_EQ(with_file_limit(1000, errors,
                            [] {
                              // Set inside the child, so the setting in the test process does not
                              // change.
                              console_silent = 1;
                              return ss_getfile("big.prg", 0x0000, 0x8000) == 0 ? 0 : 1;
                            }),
            0);
  EXPECT_EQ(errors, "Failed to write output file 'big.prg'\n");
  EXPECT_EQ(dir.read("big.prg"), pattern(300));  // the user's file, not a part of the new one

  dir.write("tune.sid", psid(0x1000, 0x1000, 0x1003, pattern(64)));
  EXPECT_EQ(with_file_limit(2, errors, [] { return core_sendsidfile("tune.sid") == 0 ? 0 : 1; }),
            0);
  EXPECT_EQ(errors, "Failed to write output file 'qv.dat'\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("qv.dat")));

  dir.write("big.bin", pattern(20));
  EXPECT_EQ(with_file_limit(1000, errors,
                            [] {
                              const bool refused = writeBinary("big.bin", 0, 0x8000) == 0;
                              const bool status =
                                  std::string(myStatus) == "error writing file:big.bin";
                              return refused && status ? 0 : 1;
                            }),
            0);
  EXPECT_EQ(dir.read("big.bin"), pattern(20));
  // Looks through the directory after all three failures, so that a temporary file left behind by
  // any of them is found.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".redod-")) << entry.path();
}

// What the probe reads of a file's header, and why it could not.
TEST_F(TransferTest, TheProbeReadsTheHeaderOfALoadAddressFileOrATune) {
  struct Case {
    const char* name;
    std::string content;
    int result;
    bool tune;
    std::uint32_t load;
    std::uint32_t dataoffset;
    std::uint64_t data;
  };
  std::string rsid = psid(0x1000, 0x1000, 0x1003, pattern(4));
  // Only the first letter differs from the PSID file, so both must give the same result.
  rsid[0] = 'R';
  const Case cases[] = {
      {"empty", "", TRANSFER_NOHEADER, false, 0, 0, 0},
      {"one_byte", bytes({0x01}), TRANSFER_NOHEADER, false, 0, 0, 0},
      {"load_address_alone", load_file(0x0801, ""), TRANSFER_PROBED, false, 0x0801, 2, 0},
      {"program", load_file(0xC000, pattern(300)), TRANSFER_PROBED, false, 0xC000, 2, 300},
      {"psid", psid(0x1000, 0x1000, 0x1003, pattern(4)), TRANSFER_PROBED, true, 0x1000, 0x7C, 4},
      {"rsid", rsid, TRANSFER_PROBED, true, 0x1000, 0x7C, 4},
      {"load_in_the_data", psid(0, 0x1000, 0x1003, load_file(0x2000, pattern(3))), TRANSFER_PROBED,
       true, 0x2000, 0x7E, 3},
      {"psid_cut_in_its_fields", std::string("PSID\0\2\0\x7C", 8), TRANSFER_NOHEADER, true, 0, 0,
       0},
      {"no_room_for_the_load_address", psid(0, 0x1000, 0x1003, "") + "x", TRANSFER_NOLOADADDRESS,
       true, 0, 0, 0},
      {"data_offset_past_the_end", psid(0x1000, 0, 0, "", 0x200), TRANSFER_NODATA, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("probed", c.content);
    FileHandle file(platform_fopen_read("probed", "rb"));
    ASSERT_NE(file, nullptr);
    TransferProbe probe;
    EXPECT_EQ(transfer_probe(file.get(), &probe), c.result);
    EXPECT_EQ(probe.length, c.content.size());
    EXPECT_EQ(probe.tune, c.tune);
    // The length and the tune flag are expected even from a file that fails the probe: one cut
    // after 8 bytes still counts as a tune. The other fields are compared only after success.
    if (c.result != TRANSFER_PROBED) continue;
    EXPECT_EQ(probe.load, c.load);
    EXPECT_EQ(probe.dataoffset, c.dataoffset);
    EXPECT_EQ(probe.data, c.data);
  }
  EXPECT_EQ(capture.take(), "");  // the probe prints nothing
}

}  // namespace
