// Loading large symbol files and naming every address of a 64K space.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../symbols/plain_list_reader.h"
#include "../symbols/symbol_ini_reader.h"
#include "../symbols/symbol_store.h"

namespace {

// The process id keeps two runs at the same time from overwriting each other's files.
std::string scratch(const char* name) {
  return "/tmp/symbols_bench." + std::to_string(getpid()) + "." + name;
}

void write_file(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

// Standard output carries the readers' announcements; keep it off the figures.
struct QuietStdout {
  QuietStdout() {
    // Text already buffered must go out before the stream is redirected, or it would end up in
    // /dev/null.
    std::fflush(stdout);
    // Keeps the original output open under a second descriptor, since freopen closes the one
    // stdout was using.
    saved = dup(1);
    std::freopen("/dev/null", "w", stdout);
  }
  ~QuietStdout() {
    // Flushing comes first here too: announcements still in the buffer would otherwise appear on
    // the restored output.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  int saved;
};

void BM_LoadIniLabels(benchmark::State& state) {
  const int count = 20000;
  std::string text = "[labels]\nnum=" + std::to_string(count) + "\n";
  char line[96];
  for (int i = 0; i < count; ++i) {
    // With 20,000 labels the mask changes nothing: the addresses are distinct and run from 0x0000
    // to 0x4e1f.
    std::snprintf(line, sizeof line, "n%d=0,0x%04x,label_%05d,comment of label %d\n", i, i & 0xffff,
                  i, i);
    text += line;
  }
  text += "[registers]\n[datazones]\n[syscalls]\n";
  std::string path = scratch("labels.ini");
  write_file(path, text);
  QuietStdout quiet;
  for (auto _ : state) {
    // A new file for each pass keeps symbols from piling up between iterations; making and
    // releasing it is part of the measured time.
    SymbolFile* file = symbols_makefile(nullptr);
    sym_ini_readfile(file, path.c_str());
    benchmark::DoNotOptimize(file->symbols);
    symbols_releasefile(file);
  }
  state.SetItemsProcessed(state.iterations() * count);
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadIniLabels)->Unit(benchmark::kMillisecond);

void BM_LoadPlainList(benchmark::State& state) {
  const int count = 50000;
  std::string text = "# plain list\r\n";
  char line[64];
  for (int i = 0; i < count; ++i) {
    // Every tenth line has the second form, with two numbers and no name: i = 9 gives
    // 0x00000009l0x00000018. That makes 5,000 such lines beside 45,000 named ones.
    if (i % 10 == 9) {
      std::snprintf(line, sizeof line, "0x%08xl0x%08x\r\n", i, i + 15);
    } else {
      std::snprintf(line, sizeof line, "0x%08x=label_%05d\r\n", i, i);
    }
    text += line;
  }
  text += "0xffffffff\r\n";
  std::string path = scratch("list.map");
  write_file(path, text);
  QuietStdout quiet;
  for (auto _ : state) {
    SymbolFile* file = symbols_makefile(nullptr);
    sym_vemo_readfile(file, path.c_str());
    benchmark::DoNotOptimize(file->symbols);
    symbols_releasefile(file);
  }
  // Counts the generated entries only, without the heading and the closing 0xffffffff line.
  state.SetItemsProcessed(state.iterations() * count);
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadPlainList)->Unit(benchmark::kMillisecond);

// 5,000 symbols spread over the space and 100 zones of 256 bytes: most
// addresses miss the symbols and walk all of them before the zones.
void BM_Addr2SymstrWholeSpace(benchmark::State& state) {
  SymbolFile* file = symbols_makefile(nullptr);
  char name[32];
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(name, sizeof name, "label_%04d", i);
    // The highest address is 4999 * 13 = 64987, still below 65536, so no two symbols share an
    // address.
    symbols_addsym(file, static_cast<std::uint32_t>(i * 13) & 0xffff, 0, name, "", SYM_LABEL);
  }
  for (int i = 0; i < 100; ++i) {
    std::snprintf(name, sizeof name, "zone_%02d", i);
    // Zones start 0x280 apart but cover 0x100 bytes, which leaves gaps of 0x180 that no zone
    // names. The last one spans 0xF780 to 0xF87F.
    std::uint32_t start = static_cast<std::uint32_t>(i) * 0x280;
    symbols_addzone(file, start, start + 0xff, 0, name, "", SYM_ZONE);
  }
  char out[64];
  for (auto _ : state) {
    int named = 0;
    for (std::uint32_t address = 0; address <= 0xffff; ++address) {
      // Adds one for each call that returns 0; the sum gives the loop a result that has to be
      // computed.
      named += symbol_addr2symstr(file, address, 0, out) == 0;
    }
    benchmark::DoNotOptimize(named);
  }
  state.SetItemsProcessed(state.iterations() * 0x10000);
  symbols_releasefile(file);
}
BENCHMARK(BM_Addr2SymstrWholeSpace)->Unit(benchmark::kMillisecond);

}  // namespace
