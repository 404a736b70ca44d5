// Every reader and writer of the toolkit with each of its I/O calls failing
// in turn. A first run counts the calls of each kind (platform/faults.h);
// then, for every call, a fresh run fails that call alone and must leave the
// files byte for byte as they were with no fresh file beside them, must say
// that it failed (a writer always; a reader whenever the failure costs it
// data), and must neither crash nor hang. Each run happens in a child process
// with a deadline, from a scratch folder of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../frontend/program_paths.h"
#include "../../frontend/settings.h"
#include "../../inifile2/inifile2.h"
#include "../../monitor/monitor.h"
#include "../../platform/exit.h"
#include "../../platform/faults.h"
#include "../../platform/textcopy.h"
#include "../../source/disassembler.h"
#include "../../source/image_files.h"
#include "../../source/source_store.h"
#include "../../source/source_text.h"
#include "../../symbols/linker_map_reader.h"
#include "../../symbols/symbol_loading.h"
#include "../../symbols/symbol_store.h"
#include "../../target/memory_simulator.h"
#include "../../target/target_access.h"
#include "../../transfer/file_transfers.h"
#include "../support/run_process.h"
#include "../support/temp_dir.h"

// The programs' own mains, built into this test under these names.
int redod_main(int argc, char** argv);
int redod_mon_main(int argc, char** argv);
int redod_asm_main(int argc, char** argv);

namespace {

namespace fs = std::filesystem;

const fs::path kSource = REDOD_SOURCE_DIR;
const std::string kOld = "the user's old file\n";

std::string load_file(std::uint16_t load, std::size_t size) {
  std::string bytes = {static_cast<char>(load & 0xFF), static_cast<char>(load >> 8)};
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(0xA9 + i));
  return bytes;
}

// A SID tune of four data bytes for 0x1000, init 0x1000 and play 0x1003.
const std::string kTune("PSID\0\2\0\x10\x10\0\x10\0\x10\x03\0\0\xa9\x01\x60\xea", 20);
// The same as a whole version 2 header, one song, which the monitor plays.
std::string whole_tune() {
  std::string tune("PSID\0\2\0\x7c\x10\0\x10\0\x10\x03\0\1\0\1", 18);
  tune.resize(0x7C, '\0');
  return tune + std::string("\xa9\x01\x60\xea", 4);
}

// Readers treat files of 64 KiB and more apart; these are larger.
std::string big_source() {
  std::string text = " *= $1000\n";
  for (int i = 0; i < 1200; ++i)
    text += "; a comment line that makes the source longer than 64 KiB, " + std::to_string(i) +
            "\nl" + std::to_string(i) + " lda #" + std::to_string(i % 256) + "\n";
  return text + " rts\n";
}

std::string big_ini() {
  std::string text = "[labels]\nnum=2000\n";
  for (int i = 0; i < 2000; ++i)
    text += "n" + std::to_string(i) + "=0,0x" + std::to_string(1000 + i) + ",label_" +
            std::to_string(i) + ",a comment of the label\n";
  return text + "[registers]\nnum=0\n[datazones]\nnum=0\n[syscalls]\nnum=0\n";
}

// The files in the scratch folder before a run.
std::map<std::string, std::string> fixtures() {
  return {
      {"big.s", big_source()},
      {"big.ini", big_ini()},
      {"old.prg", kOld},
      {"old.bin", kOld},
      {"old.s", kOld},
      {"qv.dat", std::string("\x01\x02\x03\x04", 4)},
      {"in.prg", load_file(0x2000, 300)},
      {"in.s", "start lda #$01\n      sta $d020\n      rts\n"},
      {"tune.sid", kTune},
      {"whole.sid", whole_tune()},
      {"demo.lbl", read_file(kSource / "source/testdata/program/demo.lbl")},
      {"kernal.map", read_file(kSource / "monitor/testdata/kernal.map")},
      {"c64.ini", read_file(kSource / "monitor/testdata/c64.ini")},
      {"katana.map",
       "H SERIES LINKAGE EDITOR\nLINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\nSYMBOL NAME\n"
       "\n_main H'8C010000\n_long_name\n      H'8C010200\n"},
      {"qv.ini", "[target]\ncpu=6510\n[symbols]\nnum=2\nn0=kernal.map\nn1=c64.ini\n"},
      {"run.mon", "labels demo.lbl\nload in.prg\nmem 2000 200F\nbsave old.bin 2000 20FF\n"},
      // Read from standard input; it writes nothing, so a fault in its last
      // read, after every command ran, leaves the files as they were.
      {"stdin.mon", "labels demo.lbl\nload in.prg\nmem 2000 200F\n"},
  };
}

// The simulated c64, with target memory selected and a few bytes at 0x1000.
void c64_with_bytes() {
  machine_id = MACHINE_C64;
  target_simulator = TARGET_SIMULATOR;
  console_silent = 1;
  c64_init();
  for (std::uint32_t i = 0; i < 0x100; ++i) simulator_writebyte(0x1000u + i, i & 0xFF);
}

// A monitor on the c64 without configuration, its output thrown away, runs
// `line`; "failed" when the command failed, else what `loaded` says of the
// state it left.
std::string monitor_run(const std::string& line,
                        const std::function<std::string(const MonitorState&)>& loaded) {
  MonitorSetup setup;
  setup.machine = "c64";
  setup.config = MonitorConfig::none;
  setup.quiet = true;
  MonitorState state;
  state.out = std::fopen("/dev/null", "w");
  if (monitor_start(state, setup, "") != 0) return "no monitor";
  state.where = "test";
  const int result = monitor_command(state, line);
  const std::string value = result == MONITOR_OK ? "ok " + loaded(state) : "failed";
  monitor_stop(state);
  std::fclose(state.out);
  return value;
}

// Target memory from `start` on, `count` bytes, as hexadecimal digits.
std::string memory(std::uint32_t start, std::uint32_t count) {
  std::string text;
  char digits[3];
  for (std::uint32_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", target_readbyte(start + i));
    text += digits;
  }
  return text;
}

std::string symbol_count(const MonitorState& state) {
  int count = 0;
  for (const Symbol* s = state.symbols->symbols; s != nullptr; s = s->prev) ++count;
  for (const DataZone* z = state.symbols->zones; z != nullptr; z = z->prev) ++count;
  return std::to_string(count);
}

// The lines of the source store, one text.
std::string source_lines() {
  std::string text;
  for (std::int32_t n = 0; n <= mySource.lastLine; ++n)
    text += std::string(mySourceLines[n].label) + "|" + std::to_string(mySourceLines[n].kind) +
            "|" + mySourceLines[n].operand + "\n";
  return text;
}

// "ok" when the operation succeeded; for a writer, "failed" when it said so
// with `status` (myStatus) or a result, "silent" when it failed without a word.
std::string written(bool ok, const char* status = nullptr) {
  if (ok) return "ok";
  if (status == nullptr) return "failed";
  return myStatus == std::string(status) ? "failed: " + std::string(status) : "silent";
}

// For a reader: "ok" and what it loaded (`loaded`), so that a run whose
// fault went unnoticed shows other contents than the run without one.
std::string read(bool ok, const std::string& loaded, const char* status = nullptr) {
  if (ok) return "ok " + loaded;
  return written(false, status);
}

struct ProgramExit {
  int status;
};

[[noreturn]] void throw_exit(int status) { throw ProgramExit{status}; }

// Runs a program's main with `args` (argv[0] the program in the working
// folder, where its qv.ini lies); "ok" for status 0, else "failed" and the
// status. An end through platform_exit counts with its status.
std::string program_run(int (*program)(int, char**), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  platform_set_exit_handler(throw_exit);
  int status = 0;
  try {
    status = program(static_cast<int>(args.size()), argv.data());
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  return status == 0 ? "ok" : "failed " + std::to_string(status);
}

struct Operation {
  const char* name;
  bool writer;  // a writer fails whenever any of its calls fails
  // Runs the operation: "ok" with what it loaded, "failed" when it said it
  // failed, "silent" when it failed without saying so.
  std::function<std::string()> run;
};

const Operation kOperations[] = {
    {"ss_getfile", true, [] { return written(ss_getfile("old.prg", 0x1000, 0x1100) == 0x100); }},
    {"writeBinary", true,
     [] {
       return written(writeBinary("old.bin", 0x1000, 0x1100) == 0x100,
                      "error writing file:old.bin");
     }},
    {"writeAscii", true,
     [] {
       SrcFileInit();
       return written(disasm_writesource("old.s", 0x1000, 0x1010, nullptr) == 0,
                      "error writing file:old.s");
     }},
    {"core_sendsidfile", false,
     [] { return read(core_sendsidfile("tune.sid") == 4, memory(0x1000, 4)); }},
    {"monitor_save", true,
     [] { return monitor_run("save old.prg 1000 10FF", [](const MonitorState&) { return ""; }); }},
    {"monitor_bsave", true,
     [] { return monitor_run("bsave old.bin 1000 10FF", [](const MonitorState&) { return ""; }); }},
    {"monitor_src", true,
     [] { return monitor_run("src old.s 1000 1010", [](const MonitorState&) { return ""; }); }},
    {"readBinary", false,
     [] {
       std::int32_t load = 0;
       const std::int32_t count = readBinary("in.prg", load);
       return read(count == 300, std::to_string(load) + " " + memory(0x2000, 300),
                   "error reading file:in.prg");
     }},
    {"readAscii", false,
     [] {
       SrcFileInit();
       readAscii("in.s", 0);
       return read(myStatus == std::string("entering ascii-file:in.s"), source_lines(),
                   "error reading file:in.s");
     }},
    {"core_sendbinfile", false,
     [] { return read(core_sendbinfile("in.prg", 0x1000, 0, 0) == 302, memory(0x1000, 302)); }},
    {"ss_sendfile", false,
     [] {
       char path[] = "in.prg";
       return read(ss_sendfile(path, 0, 0, 0) == 300, memory(0x2000, 300));
     }},
    {"core_execfile", false,
     [] {
       return read(core_execfile("in.prg", 0) == 300,
                   memory(0x2000, 300) + " " + std::to_string(target_lastcontrol.count));
     }},
    {"INI_ReadFile", false,
     [] {
       IniStore store{};
       char value[64] = "";
       const bool ok = INI_ReadFile("c64.ini", store) == 0;
       if (ok) INI_GetSValue(store, value, "labels", "n0");
       return read(ok, value);
     }},
    {"monitor_load", false,
     [] {
       return monitor_run("load in.prg", [](const MonitorState&) { return memory(0x2000, 300); });
     }},
    {"monitor_load_tune", false,
     [] {
       return monitor_run("load whole.sid", [](const MonitorState&) { return memory(0x1000, 4); });
     }},
    {"monitor_bload", false,
     [] {
       return monitor_run("bload in.prg 3000",
                          [](const MonitorState&) { return memory(0x3000, 302); });
     }},
    {"monitor_labels", false, [] { return monitor_run("labels demo.lbl", symbol_count); }},
    {"monitor_symfile_map", false, [] { return monitor_run("symfile kernal.map", symbol_count); }},
    {"monitor_symfile_ini", false, [] { return monitor_run("symfile c64.ini", symbol_count); }},
    {"sym_katanamap_readfile", false,
     [] {
       SymbolFile* file = symbols_makefile(nullptr);
       platform_set_exit_handler(throw_exit);
       std::string value;
       try {
         // A file it cannot open is said by its result alone.
         const int result = sym_katanamap_readfile(file, "katana.map");
         value = result == -1 ? "failed: -1"
                              : read(result == 0, std::to_string(file->symbols != nullptr));
       } catch (const ProgramExit&) {
         value = "failed";
       }
       symbols_releasefile(file);
       return value;
     }},
    {"INI_ReadFile_large", false,
     [] {
       IniStore store{};
       char value[64] = "";
       const bool ok = INI_ReadFile("big.ini", store) == 0;
       if (ok) INI_GetSValue(store, value, "labels", "n1999");
       return read(ok, value);
     }},
    {"monitor_symfile_large_ini", false,
     [] { return monitor_run("symfile big.ini", symbol_count); }},
    {"monitor_asm_large", false,
     [] {
       return monitor_run("asm big.s", [](const MonitorState& state) {
         return memory(0x1000, 2401) + " " + symbol_count(state);
       });
     }},
    // It reads and writes; a failed close of its source costs it nothing.
    {"redod_asm", false,
     [] {
       return program_run(redod_asm_main, {"redod-asm", "-q", "-o", "old.prg", "-l", "old.s", "-L",
                                           "old.bin", "big.s"});
     }},
    {"redod", false, [] { return program_run(redod_main, {fs::absolute("redod").string()}); }},
    {"redod_mon_script", false,
     [] {
       return program_run(redod_mon_main,
                          {fs::absolute("redod-mon").string(), "--no-config", "-q", "run.mon"});
     }},
    {"redod_mon_stdin", false,
     [] {
       if (std::freopen("stdin.mon", "r", stdin) == nullptr) return std::string("no stdin");
       return program_run(redod_mon_main,
                          {fs::absolute("redod-mon").string(), "--no-config", "-q"});
     }},
};

constexpr PlatformIo kKinds[] = {PlatformIo::open,  PlatformIo::read,  PlatformIo::write,
                                 PlatformIo::flush, PlatformIo::close, PlatformIo::rename};

const char* kind_name(PlatformIo kind) {
  switch (kind) {
    case PlatformIo::open:
      return "open";
    case PlatformIo::read:
      return "read";
    case PlatformIo::write:
      return "write";
    case PlatformIo::flush:
      return "flush";
    case PlatformIo::close:
      return "close";
    case PlatformIo::rename:
      return "rename";
  }
  return "";
}

// The names and contents of the files in `folder`.
std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    found[entry.path().filename()] = read_file(entry.path());
  return found;
}

// Runs `op` in a child from a scratch folder filled with the fixtures, with
// `kind`'s call `nth` failing (none for nth 0). The child's value is the
// outcome, then the calls counted of each kind.
struct FaultRun {
  ChildResult child;
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
};

FaultRun run_once(const Operation& op, PlatformIo kind, long nth) {
  TempDir dir;
  for (const auto& [name, content] : fixtures()) dir.write(name, content);
  FaultRun run;
  run.before = files_in(dir.path());
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  run.child = run_in_child(
      [&] {
        c64_with_bytes();
        myStatus[0] = '\0';
        if (nth > 0)
          platform_fault_arm(kind, nth, EIO);
        else
          platform_fault_disarm();
        std::string value = op.run() + "#";
        for (PlatformIo counted : kKinds)
          value += " " + std::to_string(platform_fault_count(counted));
        if (nth > 0 && !platform_fault_fired()) value += " unfired";
        return value;
      },
      {.timeout_seconds = 20});
  fs::current_path(previous);
  run.after = files_in(dir.path());
  return run;
}

class FaultLoop : public testing::TestWithParam<Operation> {};

TEST_P(FaultLoop, EveryFailingCallKeepsTheFilesAndIsReported) {
  const Operation& op = GetParam();
  const FaultRun counting = run_once(op, PlatformIo::open, 0);
  ASSERT_FALSE(counting.child.timed_out);
  // The outcome, then the counts of the calls of each kind.
  const std::string& value = counting.child.value;
  const std::size_t cut = value.find('#');
  ASSERT_NE(cut, std::string::npos) << "crashed: " << counting.child.err;
  const std::string success = value.substr(0, cut);
  ASSERT_TRUE(success.starts_with("ok")) << success << counting.child.err;
  std::istringstream fields(value.substr(cut + 1));
  std::map<PlatformIo, long> counts;
  long total = 0;
  for (PlatformIo kind : kKinds) {
    fields >> counts[kind];
    total += counts[kind];
  }
  EXPECT_GT(total, 0);
  // Every byte a reader takes in comes through the counted reads.
  if (!op.writer && std::string_view(op.name) != "redod") {
    EXPECT_GT(counts[PlatformIo::read], 0);
  }

  for (PlatformIo kind : kKinds) {
    for (long nth = 1; nth <= counts[kind]; ++nth) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + std::to_string(nth));
      const FaultRun run = run_once(op, kind, nth);
      EXPECT_FALSE(run.child.timed_out);
      const std::size_t end = run.child.value.find('#');
      ASSERT_NE(end, std::string::npos) << "crashed: " << run.child.err;
      const std::string result = run.child.value.substr(0, end);
      EXPECT_EQ(run.child.value.find("unfired"), std::string::npos);
      if (result.starts_with("ok")) {
        // A fault that cost the operation nothing, such as a failed close of
        // a file it had read whole.
        EXPECT_FALSE(op.writer) << "a writer went on past a failed call";
        EXPECT_EQ(result, success) << "data lost without a word";
        EXPECT_EQ(run.after, counting.after) << "a file written wrong without a word";
      } else {
        EXPECT_TRUE(result.starts_with("failed")) << result;
        EXPECT_NE(run.child.err + run.child.out + result, "failed") << "nothing said";
      }
      // Nothing new is left, and a failed run changes nothing.
      EXPECT_EQ(run.after.size(), run.before.size());
      for (const auto& [name, content] : run.after) {
        const auto before = run.before.find(name);
        ASSERT_NE(before, run.before.end()) << "left " << name;
        if (!result.starts_with("ok")) {
          EXPECT_EQ(content, before->second) << name;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FaultLoop, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
