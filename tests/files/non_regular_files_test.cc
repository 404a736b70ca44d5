// Every reader and writer of the toolkit given a path that names no regular
// file: a FIFO with nobody at its other end, a FIFO held open, a character
// device, a directory and a dangling symbolic link. Readers and writers
// alike must give their own message and result for a file that cannot be
// opened or created, at once; a writer given a dangling link creates the file
// it names. Each call runs in a child process with a deadline, so a call that
// waits on a FIFO fails its test instead of hanging the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../frontend/program_paths.h"
#include "../../frontend/settings.h"
#include "../../inifile2/inifile2.h"
#include "../../platform/console.h"
#include "../../platform/textcopy.h"
#include "../../source/image_files.h"
#include "../../source/source_store.h"
#include "../../source/source_text.h"
#include "../../symbols/linker_map_reader.h"
#include "../../symbols/plain_list_reader.h"
#include "../../symbols/symbol_ini_reader.h"
#include "../../symbols/symbol_store.h"
#include "../../target/memory_simulator.h"
#include "../../target/simulator_startup.h"
#include "../../target/target_access.h"
#include "../../transfer/file_transfers.h"
#include "../support/bytes.h"
#include "../support/run_process.h"
#include "../support/temp_dir.h"

namespace {

enum class Kind { fifo, fifo_held_open, device, directory, dangling_link };

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::fifo:
      return "Fifo";
    case Kind::fifo_held_open:
      return "FifoHeldOpen";
    case Kind::device:
      return "Device";
    case Kind::directory:
      return "Directory";
    case Kind::dangling_link:
      return "DanglingLink";
  }
  return "";
}

// The simulated c64 with target memory selected; 0x1000..0x1003 hold 1 to 4.
void c64_with_bytes() {
  machine_id = MACHINE_C64;
  target_simulator = TARGET_SIMULATOR;
  console_silent = 1;
  c64_init();
  for (int i = 0; i < 4; ++i) simulator_writebyte(0x1000u + i, i + 1);
}

std::string count_symbols(const SymbolFile* file) {
  int count = 0;
  for (const Symbol* s = file->symbols; s != nullptr; s = s->prev) ++count;
  for (const DataZone* z = file->zones; z != nullptr; z = z->prev) ++count;
  return std::to_string(count);
}

std::string status_text() { return std::string(myStatus); }

// A SID tune of four data bytes for 0x1000, init 0x1000 and play 0x1003.
const std::string kTune("PSID\0\2\0\x10\x10\0\x10\0\x10\x03\0\0\xa9\x01\x60\xea", 20);

using Run = std::function<std::string(const std::string& path)>;

// Each `run` calls its operation on `path` in the child, whose working
// directory is the scratch directory, and describes what it returned and left
// in memory; it calls the operation before it looks at what was left, as the
// operands of + are evaluated in no fixed order. Every "<path>" in the texts
// stands for the path given.

// A reader: its description, standard output and standard error for a file
// that cannot be opened.
struct Reader {
  const char* name;
  Run run;
  const char* refused;
  const char* out;
  const char* err;
};

// A writer: its description and standard error for a file that cannot be
// created, and its description and the file's bytes once it made one.
struct Writer {
  const char* name;
  Run run;
  const char* refused;
  const char* err;
  const char* written;
  std::string content;
  const char* fixed_name;  // the file name it always writes, or nullptr
};

const Reader kReaders[] = {
    {"IniReadFile",
     [](const std::string& path) {
       IniStore store{};
       const int result = INI_ReadFile(path.c_str(), store);
       return std::to_string(result) + (store.sections == nullptr ? " empty" : " filled");
     },
     "-1 empty", "warning: couldn't find .ini file <path>\n", ""},
    {"SymbolIniFile",
     [](const std::string& path) {
       SymbolFile* file = symbols_makefile(nullptr);
       const int result = sym_ini_readfile(file, path.c_str());
       return std::to_string(result) + " " + count_symbols(file);
     },
     "-1 0", "warning: couldn't find .ini file <path>\n", ""},
    {"PlainList",
     [](const std::string& path) {
       SymbolFile* file = symbols_makefile(nullptr);
       const int result = sym_vemo_readfile(file, path.c_str());
       return std::to_string(result) + " " + count_symbols(file);
     },
     "-1 0", "", ""},
    {"LinkerMap",
     [](const std::string& path) {
       SymbolFile* file = symbols_makefile(nullptr);
       const int result = sym_katanamap_readfile(file, path.c_str());
       return std::to_string(result) + " " + count_symbols(file);
     },
     "-1 0", "", ""},
    {"ReadAscii",
     [](const std::string& path) {
       SrcFileInit();
       const std::int32_t last = readAscii(path.c_str(), 0);
       return std::to_string(last) + " " + std::to_string(mySource.lastLine) + " " + status_text();
     },
     "0 0 error reading file:<path>", "", ""},
    {"ReadBinary",
     [](const std::string& path) {
       c64_with_bytes();
       std::int32_t load = 7;
       const std::int32_t count = readBinary(path.c_str(), load);
       return std::to_string(count) + " " + std::to_string(load) + " " + status_text();
     },
     "0 7 error reading file:<path>", "", ""},
    {"SendBinFile",
     [](const std::string& path) {
       c64_with_bytes();
       console_silent = 0;
       const std::uint32_t size = core_sendbinfile(path.c_str(), 0x1000, 0, 0);
       return std::to_string(size) + " " + std::to_string(simulator_readbyte(0x1000));
     },
     "0 1", "", "Failed to open input bin file '<path>'\n\r"},
    {"SendFile",
     [](const std::string& path) {
       c64_with_bytes();
       console_silent = 0;
       char name[256];
       text_copy(name, path);
       const std::uint32_t size = ss_sendfile(name, 0, 0, 0);
       return std::to_string(size) + " " + std::to_string(simulator_readbyte(0x1000));
     },
     "0 1", "", "Failed to open input exec file '<path>'\n\r"},
    {"ExecFile",
     [](const std::string& path) {
       c64_with_bytes();
       console_silent = 0;
       target_resetcontrol();
       const std::uint32_t size = core_execfile(path.c_str(), 0);
       return std::to_string(size) + " " + std::to_string(target_lastcontrol.count);
     },
     "0 0", "", "Failed to open input file '<path>'\n"},
    {"SendSidFile",
     [](const std::string& path) {
       c64_with_bytes();
       console_silent = 0;
       const std::uint32_t size = core_sendsidfile(path.c_str());
       return std::to_string(size) + " " + std::to_string(access("qv.dat", F_OK) == 0);
     },
     "0 0", "", "Failed to open input file '<path>'\n"},
    {"RomImage",
     [](const std::string& path) {
       text_copy(exepath, "");
       INI_Init(IniFile, "qv.ini");
       INI_AddSection(IniFile, "roms");
       INI_AddItem2Section(IniFile, "roms", "num", "1");
       INI_AddItem2Section(IniFile, "roms", "n0", path + ",0,0x1000");
       machine_id = MACHINE_C64;
       target_simulator = TARGET_SIMULATOR;
       console_silent = 0;
       const int result = simulator_init();
       return std::to_string(result) + " " + std::to_string(simulator_readbyte(0x1000));
     },
     "0 0", "", "Failed to open input bin file '<path>'\n\r"},
};

const Writer kWriters[] = {
    {"WriteAscii",
     [](const std::string& path) {
       SrcFileInit();
       mySourceLines[0].kind = 0x60;  // rts
       const int result = writeAscii(path.c_str());
       return std::to_string(result) + " " + status_text();
     },
     "-1 error writing file:<path>", "", "0 writing ascii-file:<path>",
     std::string(16, ' ') + "   rts " + std::string(41, ' ') + "\n", nullptr},
    {"WriteBinary",
     [](const std::string& path) {
       c64_with_bytes();
       text_copy(myStatus, "-");
       const std::int32_t size = writeBinary(path.c_str(), 0x1000, 0x1004);
       return std::to_string(size) + " " + status_text();
     },
     "0 error writing file:<path>", "", "4 -", bytes({0x00, 0x10, 0x01, 0x02, 0x03, 0x04}),
     nullptr},
    {"GetFile",
     [](const std::string& path) {
       c64_with_bytes();
       return std::to_string(ss_getfile(path.c_str(), 0x1000, 0x1004));
     },
     "0", "Failed to open output file '<path>'\n", "4", bytes({0x00, 0x10, 0x01, 0x02, 0x03, 0x04}),
     nullptr},
    // The tune's addresses go to qv.dat in the working directory; a tune
    // whose addresses cannot be kept is not sent.
    {"SidAddressFile",
     [](const std::string&) {
       c64_with_bytes();
       std::FILE* tune = std::fopen("tune.sid", "wb");
       std::fwrite(kTune.data(), 1, kTune.size(), tune);
       std::fclose(tune);
       const std::uint32_t size = core_sendsidfile("tune.sid");
       return std::to_string(size) + " " + std::to_string(simulator_readbyte(0x1000));
     },
     "0 1", "Failed to open output file 'qv.dat'\n", "4 169", bytes({0x00, 0x10, 0x03, 0x10}),
     "qv.dat"},
};

struct Operation {
  const char* name;
  bool writes;
  Run run;
  std::string refused;
  std::string refused_out;
  std::string refused_err;
  std::string written;
  std::string content;
  const char* fixed_name;
};

std::vector<Operation> operations() {
  std::vector<Operation> all;
  for (const Reader& r : kReaders)
    all.push_back({r.name, false, r.run, r.refused, r.out, r.err, "", "", nullptr});
  for (const Writer& w : kWriters)
    all.push_back({w.name, true, w.run, w.refused, "", w.err, w.written, w.content, w.fixed_name});
  return all;
}

void PrintTo(const Operation& op, std::ostream* out) { *out << op.name; }
void PrintTo(Kind kind, std::ostream* out) { *out << kind_name(kind); }

std::string with_path(std::string text, const std::string& path) {
  for (std::size_t at; (at = text.find("<path>")) != std::string::npos;) text.replace(at, 6, path);
  return text;
}

bool is_fifo(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

class NonRegularFiles : public testing::TestWithParam<std::tuple<Operation, Kind>> {};

TEST_P(NonRegularFiles, AreRefusedAtOnceAndDanglingLinksCreateTheirTarget) {
  const Operation& op = std::get<0>(GetParam());
  const Kind kind = std::get<1>(GetParam());
  TempDir dir;
  const std::string name = op.fixed_name != nullptr ? op.fixed_name : "odd";
  std::string path = dir.file(name);
  int held = -1;  // the test's own end of a FIFO held open
  switch (kind) {
    case Kind::fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
      break;
    case Kind::fifo_held_open:
      ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
      held = open(path.c_str(), O_RDWR | O_NONBLOCK);  // reader and writer at once
      ASSERT_GE(held, 0);
      break;
    case Kind::device:
      if (op.fixed_name != nullptr) {
        std::filesystem::create_symlink("/dev/null", path);
      } else {
        path = "/dev/null";
      }
      break;
    case Kind::directory:
      std::filesystem::create_directory(path);
      break;
    case Kind::dangling_link:
      std::filesystem::create_symlink("made/by/link", path);
      std::filesystem::create_directories(dir.path() / "made" / "by");
      break;
  }

  ChildResult r = run_in_child([&] {
    if (chdir(dir.path().c_str()) != 0) return std::string("no chdir");
    console_setstream(stderr);
    return op.run(path);
  });
  ASSERT_FALSE(r.timed_out) << op.name << " waited on " << kind_name(kind);

  const bool creates = op.writes && kind == Kind::dangling_link;
  if (creates) {
    EXPECT_EQ(r.value, with_path(op.written, path));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("made/by/link"), op.content);
  } else {
    EXPECT_EQ(r.value, with_path(op.refused, path));
    EXPECT_EQ(r.out, with_path(op.refused_out, path));
    EXPECT_EQ(r.err, with_path(op.refused_err, path));
  }

  // The FIFO, device or directory is left as it was, and nothing went into a FIFO.
  switch (kind) {
    case Kind::fifo:
      EXPECT_TRUE(is_fifo(path));
      break;
    case Kind::fifo_held_open: {
      EXPECT_TRUE(is_fifo(path));
      char byte = 0;
      EXPECT_EQ(read(held, &byte, 1), -1);
      EXPECT_EQ(errno, EAGAIN);
      close(held);
      break;
    }
    case Kind::device:
      break;
    case Kind::directory:
      EXPECT_TRUE(std::filesystem::is_directory(path));
      EXPECT_TRUE(std::filesystem::is_empty(path));
      break;
    case Kind::dangling_link:
      EXPECT_TRUE(std::filesystem::is_symlink(path));
      if (!creates) {
        EXPECT_FALSE(std::filesystem::exists(path));
      }
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryReaderAndWriter, NonRegularFiles,
                         testing::Combine(testing::ValuesIn(operations()),
                                          testing::Values(Kind::fifo, Kind::fifo_held_open,
                                                          Kind::device, Kind::directory,
                                                          Kind::dangling_link)),
                         [](const testing::TestParamInfo<NonRegularFiles::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  kind_name(std::get<1>(info.param));
                         });

}  // namespace
