// Every transfer on arbitrary file contents, against the simulated memory of
// a c64 or a gba, with console output silenced.
//
// Input: 1 byte selecting machine and transfer, 4 bytes start, 4 bytes end,
// 2 bytes file offset (signed), then the file's contents. Ranges are kept
// below a few hundred KiB so that each run stays quick. The open failures
// and refusals of short files still appear on standard error, which stays
// open for the fuzzer's own reports.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "redod/frontend/settings.h"
#include "redod/platform/console.h"
#include "redod/platform/exit.h"
#include "redod/source/image_files.h"
#include "redod/source/source_store.h"
#include "redod/target/memory_simulator.h"
#include "redod/transfer/file_transfers.h"

namespace {
struct FuzzExit {};
[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

std::uint32_t take(const std::uint8_t* data, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= std::uint32_t{data[i]} << (8 * i);
  return value;
}

// The file side of a range stays small; the addresses keep their high bits,
// so unserved gba addresses and ends above 0xFFFF are reached.
std::uint32_t near(std::uint32_t base, std::uint32_t value) { return base + (value & 0x3FFFF); }

struct Setup {
  Setup() {
    platform_set_exit_handler(throw_exit);
    sink = std::fopen("/dev/null", "w");
    console_setstream(sink);
    console_silent = 1;
    SrcFileInit();
    dir = "/tmp/transfer_fuzz." + std::to_string(getpid());
    mkdir_ok = mkdir(dir.c_str(), 0700) == 0 || access(dir.c_str(), W_OK) == 0;
  }
  ~Setup() {
    for (const char* name : {"/in", "/out", "/qv.dat"}) std::remove((dir + name).c_str());
    rmdir(dir.c_str());
  }
  std::FILE* sink = nullptr;
  std::string dir;
  bool mkdir_ok = false;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size < 11 || !setup.mkdir_ok) return 0;
  const std::uint8_t machine = (data[0] & 1) != 0 ? 2 : 1;
  const unsigned transfer = (data[0] >> 1) % 7;
  console_silent = (data[0] & 0x80) != 0 ? 0 : 1;
  const std::uint32_t base = machine == 2 && (data[0] & 0x40) != 0 ? 0x08000000u : 0;
  std::uint32_t start = take(data + 1, 4);
  std::uint32_t end = take(data + 5, 4);
  if (start != 0) start = near(base, start);
  if (end != 0) end = near(start, end);
  const long offset = static_cast<std::int16_t>(take(data + 9, 2));
  const std::string path = setup.dir + "/in";
  const std::string out = setup.dir + "/out";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 11, 1, size - 11, file);
    std::fclose(file);
  }
  simulator_deinit();
  machine_id = machine;
  target_simulator = 1;
  if ((machine == 1 ? c64_init() : gba_init()) != 0) return 0;
  try {
    switch (transfer) {
      case 0:
        core_sendbinfile(path.c_str(), start, end, offset);
        break;
      case 1: {
        char name[256];
        std::snprintf(name, sizeof name, "%s", path.c_str());
        ss_sendfile(name, start, end, offset);
        break;
      }
      case 2:
        core_execfile(path.c_str(), start);
        break;
      case 3: {
        // qv.dat lands in the working directory, which is the fuzzer's (its
        // corpus and artifacts): write it in the scratch directory instead.
        char previous[4096];
        if (getcwd(previous, sizeof previous) == nullptr || chdir(setup.dir.c_str()) != 0) break;
        core_sendsidfile(path.c_str());
        if (chdir(previous) != 0) __builtin_trap();
        break;
      }
      case 4:
        ss_getfile(out.c_str(), start, end != 0 ? end : start + (size & 0xFFF));
        break;
      case 5: {
        std::int32_t load = 0;
        readBinary(path.c_str(), load);
        break;
      }
      default:
        writeBinary(out.c_str(), static_cast<std::int32_t>(start),
                    static_cast<std::int32_t>(end != 0 ? end : start + (size & 0xFFF)));
        break;
    }
  } catch (const FuzzExit&) {
    // No transfer ends the program; a fatal exit here is a fault.
    __builtin_trap();
  }
  return 0;
}
