// The monitor's commands as a user runs them, in-process: `dis` of all
// 64 KiB with 40,000 labels loaded (the address map built for the command,
// the listing written to a stream), and the hex dump of all 64 KiB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "../monitor/monitor.h"
#include "../target/target_access.h"
#include "label_workload.h"

namespace {

std::string scratch(const char* name) { return workload_scratch("monitor_bench", name); }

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
    labels = scratch("labels.lbl");
    workload_make(labels);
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
  state.SetItemsProcessed(state.iterations() * kWorkloadLabels);
}
// Each run appends another 40,000 labels; a few runs show the cost.
BENCHMARK(BM_LoadLabels40000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
