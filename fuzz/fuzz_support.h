// What every fuzz target of the toolkit's file readers needs: fatal exits
// turned into an exception the target catches, the input as a real file, and
// the readers' messages kept out of the fuzzer's log.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "redod/platform/exit.h"

struct FuzzExit {
  int status;
};

[[noreturn]] inline void fuzz_throw_exit(int status) { throw FuzzExit{status}; }

// Installs the exit handler that throws FuzzExit.
inline void fuzz_trap_exits() { platform_set_exit_handler(fuzz_throw_exit); }

// Writes the input to a scratch file of this process named after `name` and
// returns its path; empty when it cannot be written.
inline std::string fuzz_scratch_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string path = "/tmp/" + std::string(name) + "." + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return {};
  bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return {};
  return path;
}

// Sends the standard output and standard error streams to /dev/null, once.
// libFuzzer and the sanitizers keep writing to descriptor 2, which stays open.
inline void fuzz_quiet_output() {
  static const bool quiet = [] {
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    stderr = std::fopen("/dev/null", "w");
    return out != nullptr;
  }();
  (void)quiet;
}
