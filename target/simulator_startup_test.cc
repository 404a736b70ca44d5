/*
 * Drives simulator_init from a configuration on disk to the bytes that end up in simulated memory.
 * The fixture writes ROM files and a qv.ini into a temporary directory, reads that file into
 * IniFile and points exepath at the directory. A test then calls start(), which runs
 * simulator_init under a trap for fatal exits and hands back exit status, result and the text of
 * three output channels in one Outcome. Selection, exepath and IniFile are program-wide state, so
 * configure() has to come before start(), and changes to machine_id or target_simulator belong
 * before it too.
 */
#include "simulator_startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../frontend/program_paths.h"
#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../platform/console.h"
#include "../platform/textcopy.h"
#include "../tests/support/console_capture.h"
#include "../tests/support/fatal_trap.h"
#include "../tests/support/settings_guard.h"
#include "../tests/support/temp_dir.h"
#include "memory_simulator.h"
#include "simulated_memory_test.h"
#include "target_access.h"

namespace {

// A program directory holding qv.ini and the ROM files, read into IniFile,
// with a c64 behind selection 1 and console text collected in a file.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ROM path is exepath followed directly by the configured name, so the directory needs its
    // closing slash here; without it "a.bin" would be looked up as a sibling of the directory with
    // a fused name.
    const std::string dirpath = dir.path().string() + "/";
    ASSERT_TRUE(text_copy(exepath, dirpath));
    machine_id = MACHINE_C64;
    target_simulator = TARGET_SIMULATOR;
    target_addressbits = 16;
    console_silent = 0;
    ASSERT_TRUE(capture.ready());
  }
  // Undoes what outlives the fixture object: the allocation failure one test requests, the path
  // into the temporary directory, and the parsed configuration.
  void TearDown() override {
    simulator_failallocation(-1);
    exepath[0] = '\0';
    INI_Init(IniFile, "");
  }
  // Replaces the whole configuration, so a test may call it repeatedly. A failed ASSERT here
  // leaves this helper but not the calling test, which then runs on with whatever IniFile holds.
  void configure(const std::string& ini) {
    const std::string path = dir.write("qv.ini", ini);
    ASSERT_EQ(INI_ReadFile(path.c_str(), IniFile), 0);
  }
  // Runs simulator_init; its result, or the fatal exit status.
  struct Outcome {
    // Empty when simulator_init returned normally; otherwise the status it tried to end the
    // program with.
    std::optional<int> status;
    // The value -99 stays in place when a fatal exit cuts the call short, so it cannot be mistaken
    // for the 0 of a successful start.
    int result = -99;
    std::string out, err, console;
  };
  // The lambda stores the result itself, because status_of reports just the exit status. Both
  // captures are fetched after the trap has returned, so text printed before a fatal exit is kept
  // as well.
  Outcome start() {
    Outcome o;
    FatalTrap trap;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    o.status = trap.status_of([&] { o.result = simulator_init(); });
    o.err = testing::internal::GetCapturedStderr();
    o.out = testing::internal::GetCapturedStdout();
    o.console = capture.take();
    return o;
  }
  SettingsGuard settings;
  ConsoleCapture capture;
  TempDir dir;
};

// The section "roms" is present and asks for nothing, so the missing model is what ends the
// program here, not the configuration.
TEST_F(StartupTest, MachineWithoutModelEndsTheProgram) {
  configure("[roms]\nnum=0\n");
  for (std::uint8_t id : {0, int{MACHINE_PSX}, int{MACHINE_GBC}, 7}) {
    SCOPED_TRACE(int{id});
    machine_id = id;
    const Outcome o = start();
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "error: couldnt init simulator core.\n\r");
  }
}

TEST_F(StartupTest, BufferThatCannotBeHadEndsTheProgram) {
  configure("[roms]\nnum=0\n");
  machine_id = MACHINE_GBA;
  simulator_failallocation(1);  // the 8 MiB region
  const Outcome o = start();
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.out, "error: couldnt init simulator core.\n\r");
  // A set-up that fails part way must leave no buffer behind in this slot.
  EXPECT_EQ(gba_memory[0], nullptr);
}

// With "num" absent the list is empty, so a zero at 0x100 comes from the set-up itself. Releasing
// the model at the end of a round lets the next machine start afresh.
TEST_F(StartupTest, EveryModelStartsCleared) {
  configure("[roms]\n");
  for (std::uint8_t id : {MACHINE_C64, MACHINE_GBA, MACHINE_DC, MACHINE_GP32}) {
    SCOPED_TRACE(int{id});
    machine_id = id;
    const Outcome o = start();
    EXPECT_EQ(o.status, std::nullopt);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(simulator_readbyte(0x100), 0);
    EXPECT_EQ(simulator_deinit(), 0);
  }
}

TEST_F(StartupTest, RomsLoadInOrderAndLaterOnesWin) {
  dir.write("kernal.bin", "AAAAAAAA");
  dir.write("patch.bin", "bb");
  dir.write("low.bin", "zp");
  configure(
      "[roms]\nnum=3\n"
      "n0=kernal.bin, 0, 0xE000\n"
      "n1=patch.bin,7,0160002\n"  // octal 0xE002
      "n2=low.bin\t, 1, 0\n");
  const Outcome o = start();
  EXPECT_EQ(o.status, std::nullopt);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  // The ninth byte, at 0xE008, shows that nothing was written behind the image. The explicit
  // length is needed because a string built from the bare literal would stop at its NUL.
  EXPECT_EQ(simulated_memory(0xE000, 9), std::string("AAbbAAAA\0", 9));
  EXPECT_EQ(simulated_memory(0x0000, 3), std::string("zp\0", 3));
  EXPECT_NE(o.console.find("kernal.bin"), std::string::npos);
  EXPECT_LT(o.console.find("kernal.bin"), o.console.find("patch.bin"));
}

// Four bytes from 0xfffffffe would need two addresses beyond 0xffffffff, so that entry is refused.
// Four bytes from 0xfffffffc end exactly on the last address and must still load.
TEST_F(StartupTest, ARomPastTheEndOfMemoryIsRefused) {
  dir.write("k.rom", "KERN");
  dir.write("top.rom", "TOP!");
  configure("[roms]\nnum=2\nn0=k.rom,0,0xfffffffe\nn1=top.rom,0,0xfffffffc\n");
  const Outcome o = start();
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.out,
            "warning: rom entry n0 (k.rom at 0xfffffffe, 4 bytes) runs past the end of memory; not "
            "loaded\n");
  EXPECT_EQ(o.console.find("k.rom"), std::string::npos);
  EXPECT_NE(o.console.find("top.rom"), std::string::npos);
}

TEST_F(StartupTest, MissingRomFileIsPassedOver) {
  dir.write("basic.bin", "BASIC");
  configure("[roms]\nnum=2\nn0=absent.bin,0,0x8000\nn1=basic.bin,0,0xA000\n");
  const Outcome o = start();
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "Failed to open input bin file '" + dir.file("absent.bin") + "'\n\r");
  EXPECT_EQ(simulated_memory(0xA000, 5), "BASIC");
  EXPECT_EQ(simulated_memory(0x8000, 1), std::string(1, '\0'));
}

TEST_F(StartupTest, RomsReachMemoryOnlyThroughTheSimulatorSelection) {
  dir.write("char.bin", "CH");
  configure("[roms]\nnum=1\nn0=char.bin,0,0xD000\n");
  target_simulator = 0;
  const Outcome o = start();
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(simulated_memory(0xD000, 2), std::string(2, '\0'));
  EXPECT_NE(o.console.find("char.bin"),
            std::string::npos);  // announced all the same
}

// Entry n0 is valid in each section, so a count wrongly taken as positive would announce a.bin and
// put a byte at 0x10. Read as signed 32-bit numbers, 0x80000000 is -2147483648 and 4294967295 is
// -1.
TEST_F(StartupTest, CountsThatLoadNothing) {
  dir.write("a.bin", "a");
  const std::vector<std::string> sections = {
      "[roms]\nn0=a.bin,0,0x10\n",
      "[roms]\nnum=\nn0=a.bin,0,0x10\n",
      "[roms]\nnum=0\nn0=a.bin,0,0x10\n",
      "[roms]\nnum=-1\nn0=a.bin,0,0x10\n",
      "[roms]\nnum=0x80000000\nn0=a.bin,0,0x10\n",
      "[roms]\nnum=4294967295\nn0=a.bin,0,0x10\n",
  };
  for (const std::string& ini : sections) {
    SCOPED_TRACE(ini);
    configure(ini);
    const Outcome o = start();
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.out + o.err + o.console, "");
    EXPECT_EQ(simulator_readbyte(0x10), 0);
    simulator_deinit();
  }
}

TEST_F(StartupTest, MissingSectionIsTheStoresError) {
  configure("[target]\ncpu=6510\n");
  const Outcome o = start();
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.out, "error in ini file " + dir.file("qv.ini") + ": couldnt find section roms\n");
}

// The count 2000000000 still fits a signed 32-bit number, so it is a real positive count. Entry n2
// exists behind the gap, yet address 0x12 must stay 0, and the warning must appear once.
TEST_F(StartupTest, MissingEntryEndsTheListOnce) {
  dir.write("a.bin", "a");
  dir.write("c.bin", "c");
  // The count is far beyond the entries; the list ends at the first gap
  // without looking up the keys below the count.
  configure("[roms]\nnum=2000000000\nn0=a.bin,0,0x10\nn2=c.bin,0,0x12\n");
  const Outcome o = start();
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.out,
            "warning: ini file " + dir.file("qv.ini") + ": couldnt find key n1 in section roms\n");
  EXPECT_EQ(simulated_memory(0x10, 3), std::string("a\0\0", 3));
}

TEST_F(StartupTest, ShortEntriesTakeEmptyElementsNeverEarlierOnes) {
  dir.write("a.bin", "a");
  dir.write("b.bin", "b");
  dir.write("c.bin", "c");
  configure(
      "[roms]\nnum=4\n"
      "n0=a.bin,5,0x2000\n"
      "n1=b.bin\n"       // no address: 0, not the 0x2000 of n0
      "n2=\n"            // no file at all
      "n3= ,9,0x3000\n"  // an empty file name
      "n4=c.bin,0,0x4000\n");
  const Outcome o = start();
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.out,
            "warning: rom entry n2 names no file\n"
            "warning: rom entry n3 names no file\n");
  EXPECT_EQ(o.err, "");
  // Had n1 inherited the address of n0, its b would have replaced this a.
  EXPECT_EQ(simulated_memory(0x2000, 2), std::string("a\0", 2));
  EXPECT_EQ(simulated_memory(0x0000, 1), "b");
  EXPECT_EQ(simulated_memory(0x3000, 1), std::string(1, '\0'));
  EXPECT_EQ(simulated_memory(0x4000, 1), std::string(1, '\0'));  // beyond num
}

TEST_F(StartupTest, JoinedPathLongerThanItsBufferIsRefused) {
  // The longest name that still fits: exepath plus room characters makes SIMULATOR_ROMPATHSIZE-1.
  // One more g crosses the limit.
  const std::size_t room = SIMULATOR_ROMPATHSIZE - 1 - std::string(exepath).size();
  ASSERT_GT(room, 10u);
  // Keeps the name within the 255 bytes common file systems allow. It also catches an exepath
  // longer than the buffer, where the unsigned subtraction would wrap to a huge number.
  ASSERT_LE(room, 255u);
  const std::string fits(room, 'f');
  const std::string too_long = std::string(room, 'g') + "g";
  dir.write(fits, "F");
  configure("[roms]\nnum=2\nn0=" + fits + ",0,0x100\nn1=" + too_long + ",0,0x200\n");
  const Outcome o = start();
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(simulated_memory(0x100, 1), "F");
  EXPECT_EQ(o.out, "warning: rom path " + std::string(exepath) + too_long + " too long\n");
  // No file with the g name exists, so any attempt to open it, whole or shortened, would have left
  // an open-failure message here.
  EXPECT_EQ(o.err, "");  // refused, not cut and tried
  EXPECT_EQ(simulated_memory(0x200, 1), std::string(1, '\0'));
}

TEST_F(StartupTest, RomFilesUsersHave) {
  // A directory where a file is expected, an empty file, a file with NUL
  // bytes and CR line ends, and a ROM running over the top of 64 KiB.
  std::filesystem::create_directory(dir.path() / "dir.bin");
  dir.write("empty.bin", "");
  dir.write("nul.bin", std::string("\0\r\n\0\xff", 5));
  dir.write("top.bin", "TOPS");
  // The configuration itself has CR LF line ends, so the count and the load addresses must be read
  // correctly with a carriage return behind them.
  configure(
      "[roms]\r\nnum=4\r\nn0=dir.bin,0,0x10\r\nn1=empty.bin,0,0x20\r\n"
      "n2=nul.bin,0,0x30\r\nn3=top.bin,0,0xFFFE\r\n");
  const Outcome o = start();
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "Failed to open input bin file '" + dir.file("dir.bin") + "'\n\r");
  EXPECT_EQ(simulated_memory(0x30, 5), std::string("\0\r\n\0\xff", 5));
  // T and O take 0xFFFE and 0xFFFF; P and S go to 0x10000 and 0x10001, which reach addresses 0 and
  // 1.
  EXPECT_EQ(simulated_memory(0xFFFE, 2), "TO");
  EXPECT_EQ(simulated_memory(0x0000, 2), "PS");  // the c64 keeps the low 16 bits
  EXPECT_NE(o.console.find("end >0xffff"), std::string::npos);
}

}  // namespace
