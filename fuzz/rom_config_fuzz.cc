// Arbitrary bytes as the "roms" section of the configuration, loaded by
// simulator_init into each machine in turn.
//
// The program directory is a scratch directory holding a few ROM files; the
// input may name them, or anything else inside that directory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "redod/frontend/program_paths.h"
#include "redod/frontend/settings.h"
#include "redod/inifile2/inifile2.h"
#include "redod/platform/exit.h"
#include "redod/platform/textcopy.h"
#include "redod/target/memory_simulator.h"
#include "redod/target/simulator_startup.h"

namespace {
struct FuzzExit {};
[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

void write_file(const std::string& path, std::string_view content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string path = "/tmp/rom_config_fuzz." + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(path);
    write_file(path + "a.bin", "ROM image A");
    write_file(path + "b.bin", std::string(300, '\xea'));
    write_file(path + "empty.bin", "");
    std::filesystem::create_directories(path + "dir.bin");
    return path;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform_set_exit_handler(throw_exit);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Names stay inside the scratch directory: no climbing out to the
  // machine's own (possibly huge) files.
  if (text.find("..") != std::string_view::npos) return 0;
  if (size == 0) return 0;
  const std::string& dir = scratch_dir();
  write_file(dir + "qv.ini", "[roms]\n" + std::string(text.substr(1)));
  std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  text_copy(exepath, dir);
  if (INI_ReadFile((dir + "qv.ini").c_str(), IniFile) != 0) return 0;
  const std::uint8_t machines[] = {1, 2, 4, 6, 3};
  machine_id = machines[data[0] % 5];
  target_simulator = (data[0] >> 4) % 3;
  target_addressbits = 16;
  console_silent = 1;
  try {
    if (simulator_init() != 0) __builtin_trap();
    simulator_deinit();
  } catch (const FuzzExit&) {
    if (machine_id != 3) __builtin_trap();  // every other machine has a model
  }
  return 0;
}
