// The assembler in-process on the generated source of bench/asm_source.h:
// the whole 65,534 lines, and its first 32,767 lines for linearity (the
// whole should take at most 2.2 times the half); and its reader alone,
// splitting the text into lines and finding their blocks.
#include <benchmark/benchmark.h>

#include <string>

#include "../asm/asm_assemble.h"
#include "../asm/asm_reader.h"
#include "asm_source.h"

namespace {

void BM_AssembleGeneratedSource(benchmark::State& state) {
  const std::string text = asm_bench_source(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    AsmState assembly;
    const int result = asm_assembletext(assembly, "bench.s", text);
    if (result != 0) state.SkipWithError("the source did not assemble");
    benchmark::DoNotOptimize(assembly);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_AssembleGeneratedSource)->Arg(32767)->Arg(65534)->Unit(benchmark::kMillisecond);

void BM_SplitGeneratedSource(benchmark::State& state) {
  const std::string text = asm_bench_source(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    AsmSeq seq;
    asm_splitlines(seq, text, 0);
    benchmark::DoNotOptimize(seq.lines.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SplitGeneratedSource)->Arg(65534)->Unit(benchmark::kMillisecond);

}  // namespace
