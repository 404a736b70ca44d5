// Disassembling all 64 KiB of a c64 with 40,000 labels loaded, as the
// monitor's `dis` and `src` commands do: one address map per command, then
// the listing or the source file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../frontend/registries.h"
#include "../frontend/settings.h"
#include "../source/disassembler.h"
#include "../source/source_store.h"
#include "../symbols/address_map.h"
#include "../symbols/label_file_reader.h"
#include "../symbols/symbol_store.h"
#include "../target/memory_simulator.h"
#include "../target/target_access.h"
#include "label_workload.h"

namespace {

std::string scratch(const char* name) { return workload_scratch("disassembler_bench", name); }

// A c64 whose memory holds random bytes (every opcode and operand shows up)
// and a label file of 40,000 labels at random addresses, read into a root
// symbol file, with a few zones over the I/O area.
struct Machine {
  Machine() {
    machine_id = machine_getid("c64");
    target_simulator = TARGET_SIMULATOR;
    target_addressbits = 16;
    simulator_initmodel();
    labels_path = scratch("labels.lbl");
    workload_make(labels_path);
    file = symbols_makefile(nullptr);
    labels_readfile(labels_path.c_str(), file, nullptr);
    symbols_addzone(file, 0xD000, 0xD3FF, 0, "vic", "", SYM_ZONE);
    symbols_addzone(file, 0xD400, 0xD7FF, 0, "sid", "", SYM_ZONE);
    symbols_addzone(file, 0xD800, 0xDBFF, 0, "colours", "", SYM_ZONE);
  }
  ~Machine() {
    symbols_releasefile(file);
    simulator_deinit();
    std::remove(labels_path.c_str());
  }
  SymbolFile* file;
  std::string labels_path;
};

Machine& machine() {
  static Machine m;
  return m;
}

void BM_ListAll64KWith40000Labels(benchmark::State& state) {
  Machine& m = machine();
  std::size_t lines = 0;
  for (auto _ : state) {
    SymbolAddressMap map;
    addrmap_build(&map, m.file);
    std::string out;
    disasm_listing(0, 0xFFFF, &map, &out);
    lines = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
    benchmark::DoNotOptimize(out.data());
    addrmap_release(&map);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(state.iterations() * 0x10000);
}
BENCHMARK(BM_ListAll64KWith40000Labels)->Unit(benchmark::kMillisecond);

void BM_ListAll64KWithoutNames(benchmark::State& state) {
  machine();
  for (auto _ : state) {
    std::string out;
    disasm_listing(0, 0xFFFF, nullptr, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * 0x10000);
}
BENCHMARK(BM_ListAll64KWithoutNames)->Unit(benchmark::kMillisecond);

void BM_BuildAddressMap40000Labels(benchmark::State& state) {
  Machine& m = machine();
  for (auto _ : state) {
    SymbolAddressMap map;
    addrmap_build(&map, m.file);
    benchmark::DoNotOptimize(map.symbols.data());
  }
  state.SetItemsProcessed(state.iterations() * kWorkloadLabels);
}
BENCHMARK(BM_BuildAddressMap40000Labels)->Unit(benchmark::kMillisecond);

void BM_ReadLabelFile40000Labels(benchmark::State& state) {
  Machine& m = machine();
  for (auto _ : state) {
    SymbolFile* file = symbols_makefile(nullptr);
    benchmark::DoNotOptimize(labels_readfile(m.labels_path.c_str(), file, nullptr));
    symbols_releasefile(file);
  }
  state.SetItemsProcessed(state.iterations() * kWorkloadLabels);
}
BENCHMARK(BM_ReadLabelFile40000Labels)->Unit(benchmark::kMillisecond);

void BM_WriteSourceAll64KWith40000Labels(benchmark::State& state) {
  Machine& m = machine();
  SrcFileInit();
  std::string path = scratch("out.s");
  for (auto _ : state) {
    SymbolAddressMap map;
    addrmap_build(&map, m.file);
    benchmark::DoNotOptimize(disasm_writesource(path.c_str(), 0, 0xFFFF, &map));
  }
  std::remove(path.c_str());
  SrcFileDeInit();
  state.SetBytesProcessed(state.iterations() * 0x10000);
}
BENCHMARK(BM_WriteSourceAll64KWith40000Labels)->Unit(benchmark::kMillisecond);

// One name through the map against one through the store's own walk of the
// 40,000 labels: what the map saves on every operand of a listing.
void BM_NameAddressThroughMap(benchmark::State& state) {
  Machine& m = machine();
  SymbolAddressMap map;
  addrmap_build(&map, m.file);
  std::uint32_t address = 0;
  char name[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(addrmap_symstr(&map, address, name));
    address = (address + 97) & 0xFFFF;
  }
}
BENCHMARK(BM_NameAddressThroughMap);

void BM_NameAddressThroughStoreWalk(benchmark::State& state) {
  Machine& m = machine();
  std::uint32_t address = 0;
  char name[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(symbol_addr2symstr(m.file, address, 0, name));
    address = (address + 97) & 0xFFFF;
  }
}
BENCHMARK(BM_NameAddressThroughStoreWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
