// The monitor's commands as a user runs them, in-process: `dis` of all
// 64 KiB with 40,000 labels loaded (the address map built for the command,
// the listing written to a stream), and the hex dump of all 64 KiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "redod/monitor/monitor.h"
#include "redod/target/target_access.h"

namespace {

constexpr int kLabels = 40000;

std::string scratch(const char* name) {
  return "/tmp/monitor_bench." + std::to_string(getpid()) + "." + name;
}

// A c64 monitor whose memory holds random bytes and whose symbol table holds
// a label file of 40,000 labels at random addresses. Output goes to
// /dev/null.
struct Session {
  Session() : sink(std::fopen("/dev/null", "w")) {
    state.out = sink;
    MonitorSetup setup;
    setup.config = MonitorConfig::none;
    setup.quiet = true;
    if (monitor_start(state, setup, "") != 0) std::abort();
    std::mt19937 rng(64);
    for (std::uint32_t a = 0; a < 0x10000; ++a) target_writebyte(a, static_cast<int>(rng()));
    std::string text;
    char line[48];
    for (int i = 0; i < kLabels; ++i) {
      std::snprintf(line, sizeof line, "al C:%04X .label_%05d\n",
                    static_cast<unsigned>(rng() & 0xFFFF), i);
      text += line;
    }
    labels = scratch("labels.lbl");
    std::FILE* out = std::fopen(labels.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    if (monitor_loadlabels(state, labels) != MONITOR_OK) std::abort();
  }
  ~Session() {
    monitor_stop(state);
    std::remove(labels.c_str());
    std::fclose(sink);
  }
  std::FILE* sink;
  MonitorState state;
  std::string labels;
};

Session& session() {
  static Session s;
  return s;
}

void BM_DisCommandAll64KWith40000Labels(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) {
    if (monitor_command(s.state, "dis 0 FFFF") != MONITOR_OK) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * 0x10000);
}
BENCHMARK(BM_DisCommandAll64KWith40000Labels)->Unit(benchmark::kMillisecond);

void BM_MemCommandAll64K(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) {
    if (monitor_command(s.state, "mem 0 FFFF") != MONITOR_OK) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * 0x10000);
}
BENCHMARK(BM_MemCommandAll64K)->Unit(benchmark::kMillisecond);

void BM_LoadLabels40000(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) {
    if (monitor_loadlabels(s.state, s.labels) != MONITOR_OK) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
// Each run appends another 40,000 labels; a few runs show the cost.
BENCHMARK(BM_LoadLabels40000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
