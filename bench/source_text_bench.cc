// Reading and writing a full source file: 65,534 lines, which with the empty
// line behind the final line feed fill lines 1 to 65535 of the store.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../source/source_store.h"
#include "../source/source_text.h"

namespace {

// Large blocks go back to the system when freed (glibc would otherwise keep a
// freed store in its heap), so every iteration pays the first touch of a new
// store as a process does.
[[maybe_unused]] const int kFreshBlocks = mallopt(M_MMAP_THRESHOLD, 1 << 20);

constexpr int kFileLines = SOURCE_LINES - 2;

// A mix of the line shapes a real program has.
const char* const kShapes[] = {
    "loop    lda #$00        ; clear the accumulator",
    "        sta screen,x",
    "        inx",
    "        bne loop",
    "; a comment line between the routines",
    "",
    "count = 5",
    "        .byte $01,$02,$03,$04",
    ":start  jmp ($fffc)",
    "        slo ($10),y     ; undocumented",
    "        lda ($fb),y",
    "        asl",
};

std::string scratch(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

std::string source_name = scratch("source_text_bench.s");

void remove_source_file() { std::remove(source_name.c_str()); }

const std::string& source_file() {
  static const std::string path = [] {
    const std::string& name = source_name;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) std::abort();
    constexpr std::size_t kCount = sizeof kShapes / sizeof kShapes[0];
    for (int i = 0; i < kFileLines; ++i) std::fprintf(file, "%s\n", kShapes[i % kCount]);
    std::fclose(file);
    std::atexit(remove_source_file);
    return name;
  }();
  return path;
}

void fresh_store() {
  mySource.lastLine = 0;
  editorOverwriteBlank(0);
}

void BM_ReadAscii(benchmark::State& state) {
  SrcFileInit();
  const std::string& path = source_file();
  for (auto _ : state) {
    state.PauseTiming();
    fresh_store();
    state.ResumeTiming();
    std::int32_t last = readAscii(path.c_str(), 0);
    benchmark::DoNotOptimize(last);
    if (last != SOURCE_LINES - 1) state.SkipWithError("the store was not filled exactly");
  }
  state.counters["lines"] =
      benchmark::Counter(SOURCE_LINES - 1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadAscii)->Unit(benchmark::kMillisecond);

void BM_WriteAscii(benchmark::State& state) {
  SrcFileInit();
  readAscii(source_file().c_str(), 0);
  const std::string out = scratch("source_text_bench.out");
  for (auto _ : state) {
    if (writeAscii(out.c_str()) != 0) state.SkipWithError("the file was not written");
  }
  state.counters["lines"] =
      benchmark::Counter(mySource.lastLine + 1, benchmark::Counter::kIsIterationInvariantRate);
  std::remove(out.c_str());
}
BENCHMARK(BM_WriteAscii)->Unit(benchmark::kMillisecond);

// The whole round trip as a process meets it: a new store allocated and
// cleared, the file read and parsed, the store written to a new file.
void BM_SourceRoundTrip(benchmark::State& state) {
  const std::string& path = source_file();
  const std::string out = scratch("source_text_bench.trip");
  for (auto _ : state) {
    SrcFileDeInit();
    SrcFileInit();
    readAscii(path.c_str(), 0);
    if (writeAscii(out.c_str()) != 0) state.SkipWithError("the file was not written");
    state.PauseTiming();
    std::remove(out.c_str());
    state.ResumeTiming();
  }
  state.counters["lines"] =
      benchmark::Counter(SOURCE_LINES - 1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SourceRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
