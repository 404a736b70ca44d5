// Arbitrary bytes as the "roms" section of the configuration, loaded by
// simulator_init into each machine in turn.
//
// The program directory is a scratch directory holding a few ROM files, a
// directory, a FIFO, a link to a device and a dangling link; the input may
// name them, or anything else inside that directory.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "../frontend/program_paths.h"
#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../platform/textcopy.h"
#include "../target/memory_simulator.h"
#include "../target/simulator_startup.h"
#include "fuzz_support.h"

namespace {
void write_file(const std::string& path, std::string_view content) {
  fuzz_write_file(path, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
}

// The program directory: the scratch directory with a few ROM files.
const std::string& program_dir() {
  static const std::string dir = [] {
    std::string path = fuzz_scratch_dir() + "/";
    write_file(path + "a.bin", "ROM image A");
    write_file(path + "b.bin", std::string(300, '\xea'));
    write_file(path + "empty.bin", "");
    std::filesystem::create_directories(path + "dir.bin");
    // Files that are no ROM image and must never be waited for.
    mkfifo((path + "fifo.bin").c_str(), 0600);
    std::error_code ignored;
    std::filesystem::create_symlink("/dev/zero", path + "zero.bin", ignored);
    std::filesystem::create_symlink("missing.bin", path + "dangling.bin", ignored);
    return path;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Names stay inside the scratch directory: no climbing out to the
  // machine's own (possibly huge) files.
  if (text.find("..") != std::string_view::npos) return 0;
  if (size == 0) return 0;
  const std::string& dir = program_dir();
  write_file(dir + "qv.ini", "[roms]\n" + std::string(text.substr(1)));
  text_copy(exepath, dir);
  if (INI_ReadFile((dir + "qv.ini").c_str(), IniFile) != 0) return 0;
  const std::uint8_t machines[] = {MACHINE_C64, MACHINE_GBA, MACHINE_DC, MACHINE_GP32, MACHINE_PSX};
  machine_id = machines[data[0] % 5];
  const std::uint8_t selections[] = {0, TARGET_SIMULATOR, TARGET_SIMULATOR_WRITES};
  target_simulator = selections[(data[0] >> 4) % 3];
  target_addressbits = 16;
  console_silent = 1;
  try {
    if (simulator_init() != 0) __builtin_trap();
    simulator_deinit();
  } catch (const FuzzExit&) {
    if (machine_id != MACHINE_PSX) __builtin_trap();  // every other machine has a model
  }
  return 0;
}
