// What the fuzz targets of the toolkit share: fatal exits turned into an
// exception the target catches, a scratch directory for the files a target
// writes, the readers' messages kept out of the fuzzer's log, and reading
// numbers out of the input.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../platform/exit.h"

using FuzzExit = PlatformExit;

// Installs the exit handler that throws FuzzExit.
inline void fuzz_trap_exits() { platform_set_exit_handler(platform_throw_exit); }

// A fault the fuzzer must report: a check of the target that failed.
#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)

// The directory of this process for the files a target writes: a fresh one
// under TMPDIR (or /tmp), removed with everything in it when the process ends
// normally. A run that crashes leaves it behind, which is why fuzz/run.sh
// gives each target a TMPDIR of its own and removes that.
inline const std::string& fuzz_scratch_dir() {
  struct ScratchDir {
    std::string path;
    ScratchDir() {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern =
          std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/redod-fuzz-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~ScratchDir() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const ScratchDir dir;
  return dir.path;
}

// The full path of `name` inside the scratch directory.
inline std::string fuzz_scratch_path(std::string_view name) {
  return fuzz_scratch_dir() + "/" + std::string(name);
}

// Writes `size` bytes to `path` (created or emptied); false when it cannot.
inline bool fuzz_write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The whole content of the file at `path`; empty when it cannot be read.
// The text is sized to the file at once: growing it a chunk at a time would
// copy a file of hundreds of KiB many times over.
inline std::string fuzz_read_file(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    struct stat info {};
    std::size_t size = 0;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
      size = static_cast<std::size_t>(info.st_size);
    text.resize(size + 4096);
    std::size_t filled = 0;
    for (std::size_t got;
         (got = std::fread(text.data() + filled, 1, text.size() - filled, file)) > 0;) {
      filled += got;
      if (filled == text.size()) text.resize(2 * text.size());
    }
    text.resize(filled);
    std::fclose(file);
  }
  return text;
}

// Writes the input to the scratch file `name` and returns its path; empty
// when it cannot be written.
inline std::string fuzz_scratch_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string path = fuzz_scratch_path(name);
  return fuzz_write_file(path, data, size) ? path : std::string();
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

// Whether a monitor line or argument `text` could make one command cover more
// than 64 KiB on a 32-bit machine, or run long: a run of more than four
// hexadecimal digits, or an operator that makes large numbers ('*' or '<').
inline bool fuzz_large_numbers(std::string_view text) {
  std::size_t digits = 0;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
    digits = hex ? digits + 1 : 0;
    if (digits > 4 || c == '*' || c == '<') return true;
  }
  return false;
}

// `count` bytes (at most 4) of the input as a little-endian number.
inline std::uint32_t fuzz_take(const std::uint8_t* data, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= std::uint32_t{data[i]} << (8 * i);
  return value;
}
