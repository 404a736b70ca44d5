// What redod's start-up does, in one process: read the configuration, check
// the CPU, bring up the CPU tables, allocate and clear the source store (a
// fresh one each time, as a new process has) and load the configured symbol
// files. Once with the shipped qv.ini, and with one INI-format symbol file of
// 40,000 labels, 4,000 registers, 2,000 data zones and 1,000 system calls
// (about 1.9 MB) and of twice that; the figures of the three compare the
// extra time a symbol file costs. Standard output goes to /dev/null.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../frontend/program_paths.h"
#include "../frontend/registries.h"
#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../source/source_store.h"
#include "../symbols/symbol_loading.h"

namespace {

// Large blocks go back to the system when freed (glibc would otherwise keep a
// freed store in its heap), so every iteration pays the first touch of a new
// store as a process does.
[[maybe_unused]] const int kFreshBlocks = mallopt(M_MMAP_THRESHOLD, 1 << 20);

struct QuietStdout {
  QuietStdout() {
    std::fflush(stdout);
    saved = dup(1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  int saved;
};

void write_file(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(content.data(), 1, content.size(), file) != content.size())
    std::abort();
  std::fclose(file);
}

// The symbol file bench/whole_process.sh generates, `scale` times as long.
std::string symbol_file(int scale) {
  std::string text;
  char line[96];
  auto section = [&](const char* name, int count) {
    text += std::string("[") + name + "]\nnum=" + std::to_string(count) + "\n";
  };
  int n = 40000 * scale;
  section("labels", n);
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "n%d=0,0x%04x,label_%05d,label no %d\n", i, i % 65536, i, i);
    text += line;
  }
  n = 4000 * scale;
  section("registers", n);
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "n%d=0,0x%04x,reg_%04d,reg %d\n", i, 53248 + i % 4096, i, i);
    text += line;
  }
  n = 2000 * scale;
  section("datazones", n);
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "n%d=0,0x%04x,0x%04x,zone_%04d,zone %d\n", i, i * 32 % 65536,
                  i * 32 % 65536 + 31, i, i);
    text += line;
  }
  n = 1000 * scale;
  section("syscalls", n);
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "n%d=%d,0x%04x,call_%04d,call %d,0\n", i, i, 57344 + i % 8192,
                  i, i);
    text += line;
  }
  return text;
}

// A program directory with its own qv.ini, removed at the end.
struct ProgramDir {
  explicit ProgramDir(int scale) {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/startup_bench." +
          std::to_string(getpid()) + "." + std::to_string(scale) + "/";
    std::filesystem::create_directories(dir);
    if (scale == 0) {
      std::filesystem::copy_file(REDOD_SOURCE_DIR "/frontend/qv.ini", dir + "qv.ini");
    } else {
      write_file(dir + "symbols.ini", symbol_file(scale));
      write_file(dir + "qv.ini",
                 "[target]\ncpu=6510\n[symbols]\nnum=1\nn0=symbols.ini\n[roms]\nnum=0\n");
    }
  }
  ~ProgramDir() { std::filesystem::remove_all(dir); }
  std::string dir;
};

void start_up() {
  INI_ReadFile(ininame, IniFile);
  char configured[INI_TEXTSIZE];
  INI_GetSValue(IniFile, configured, "target", "cpu");
  cpu_id = cpu_getid(configured);
  if (cpu_id == 0) std::abort();
  cpu_init();
  SrcFileDeInit();  // a process starts without a store
  SrcFileInit();
  symbols_init();
}

// Arg: 0 for the shipped qv.ini, else the scale of the symbol file.
void BM_StartUp(benchmark::State& state) {
  ProgramDir program(static_cast<int>(state.range(0)));
  if (frontend_setpaths(program.dir + "redod") != 0) std::abort();
  QuietStdout quiet;
  for (auto _ : state) {
    start_up();
    benchmark::DoNotOptimize(core_symboltable->symbols);
    // A process never releases what it loaded: that stays off the figures.
    state.PauseTiming();
    symbols_releasefile(core_symboltable);
    core_symboltable = nullptr;
    state.ResumeTiming();
  }
  SrcFileDeInit();
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The INI part of loading the symbol file of scale Arg: read as a store of
// fixed fields (Arg 0 of the second argument) or as views of the file (1),
// then every entry fetched as the symbol reader fetches it.
void BM_SymbolIniLookups(benchmark::State& state) {
  ProgramDir program(static_cast<int>(state.range(0)));
  const std::string path = program.dir + "symbols.ini";
  const bool views = state.range(1) != 0;
  QuietStdout quiet;
  const char* sections[] = {"labels", "registers", "datazones", "syscalls"};
  for (auto _ : state) {
    IniStore store{};
    IniValues* values = nullptr;
    if (views) {
      values = INI_ReadValues(path.c_str());
    } else {
      INI_ReadFile(path.c_str(), store);
    }
    for (const char* section : sections) {
      const std::uint32_t num =
          views ? INI_GetNValue(*values, section, "num") : INI_GetNValue(store, section, "num");
      for (std::uint32_t i = 0; i < num; ++i) {
        char e[5][INI_TEXTSIZE];
        const int found = views ? INI_GetListEntry(*values, section, i, e, 5)
                                : INI_GetListEntry(store, section, i, e, 5);
        benchmark::DoNotOptimize(e[0][0]);
        if (found != 0) break;
      }
    }
    INI_ReleaseValues(values);
    INI_Init(store, "");
  }
}
BENCHMARK(BM_SymbolIniLookups)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
