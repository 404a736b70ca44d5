// Speed of the file transfers: an 8 MiB image into gba memory and back, next
// to a plain chunked fread and fwrite of the same file, and a fill of the
// whole c64 memory. Console output goes to a null stream.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../frontend/settings.h"
#include "../platform/console.h"
#include "../target/memory_simulator.h"
#include "../transfer/file_transfers.h"

namespace {

// A whole number of 64 KiB chunks (128), which the chunked write below needs to end exactly at
// this size.
constexpr std::uint32_t IMAGE_SIZE = 8u << 20;
constexpr double MIB = 1024.0 * 1024.0;

std::string scratch(const char* what) {
  return "/tmp/transfer_bench." + std::to_string(getpid()) + "." + what;
}

// Silences the console for the lifetime of the object. The benchmarks create it before
// use_machine, so output from setting up the machine is covered as well.
struct Silenced {
  Silenced() : sink(std::fopen("/dev/null", "w")) { console_setstream(sink); }
  ~Silenced() {
    // The console must let go of the stream before it is closed, or it would keep a dangling
    // pointer.
    console_setstream(nullptr);
    if (sink != nullptr) std::fclose(sink);
  }
  std::FILE* sink;
};

// Drops the current machine, then sets the globals before calling the init function. Any id other
// than MACHINE_C64 brings up the gba, and a failed init ends the process.
void use_machine(std::uint8_t id) {
  simulator_deinit();
  machine_id = id;
  target_simulator = TARGET_SIMULATOR;
  if ((id == MACHINE_C64 ? c64_init() : gba_init()) != 0) std::abort();
}

// Call this after the timing loop, when the iteration count is final. The counter holds total MiB
// and the library divides it by the measured time: 100 passes of 8 MiB in 2 seconds show as 400.
void report_mib(benchmark::State& state, double bytes_per_iteration) {
  state.counters["MiB/s"] =
      benchmark::Counter(bytes_per_iteration * static_cast<double>(state.iterations()) / MIB,
                         benchmark::Counter::kIsRate);
}

// The 8 MiB image every transfer benchmark moves, written once.
const std::string& image_file() {
  static const std::string path = [] {
    std::string name = scratch("in");
    std::vector<unsigned char> image(IMAGE_SIZE);
    // The product repeats every 256 bytes and the shifted term adds one per 4 KiB, so neighbouring
    // pages differ: byte 0 is 0, byte 1 is 13 and byte 4096 is 1.
    for (std::size_t i = 0; i < image.size(); ++i)
      image[i] = static_cast<unsigned char>(i * 13 + (i >> 12));
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr || std::fwrite(image.data(), 1, image.size(), file) != image.size())
      std::abort();
    std::fclose(file);
    // atexit takes a plain function, so the lambda cannot capture the name and builds it again;
    // the process id is the same, and so is the path.
    std::atexit([] { std::remove(scratch("in").c_str()); });
    return name;
  }();
  return path;
}

// What the transfers are measured against: the same file moved in 64 KiB
// chunks by plain fread and fwrite, opened and closed each time.
void BM_PlainFread8MiB(benchmark::State& state) {
  const std::string& path = image_file();
  std::vector<unsigned char> chunk(0x10000);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) std::abort();
    // The total shows whether the whole image was read, as the loop also stops at an early end or
    // a read error.
    std::size_t total = 0;
    while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file)) total += got;
    std::fclose(file);
    if (total != IMAGE_SIZE) state.SkipWithError("short read");
    benchmark::DoNotOptimize(chunk.data());
  }
  report_mib(state, IMAGE_SIZE);
}
BENCHMARK(BM_PlainFread8MiB)->Unit(benchmark::kMillisecond);

void BM_PlainFwrite8MiB(benchmark::State& state) {
  const std::string path = scratch("plain");
  std::vector<unsigned char> chunk(0x10000, 0x5A);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    for (std::uint32_t done = 0; done < IMAGE_SIZE; done += 0x10000)
      std::fwrite(chunk.data(), 1, chunk.size(), file);
    // Closing flushes what is still buffered, so an error in that last write shows up only here.
    if (std::fclose(file) != 0) state.SkipWithError("write failed");
  }
  report_mib(state, IMAGE_SIZE);
  std::remove(path.c_str());
}
BENCHMARK(BM_PlainFwrite8MiB)->Unit(benchmark::kMillisecond);

void BM_SendBinFileGba8MiB(benchmark::State& state) {
  Silenced silenced;
  use_machine(MACHINE_GBA);
  // Fetched ahead of the loop so that creating the image on first use is not timed.
  const std::string& path = image_file();
  for (auto _ : state) benchmark::DoNotOptimize(core_sendbinfile(path.c_str(), 0x08000000, 0, 0));
  report_mib(state, IMAGE_SIZE);
  simulator_deinit();
}
BENCHMARK(BM_SendBinFileGba8MiB)->Unit(benchmark::kMillisecond);

void BM_GetFileGba8MiB(benchmark::State& state) {
  Silenced silenced;
  use_machine(MACHINE_GBA);
  // Nothing sends the image first, so the file receives whatever the memory holds after
  // use_machine. Each pass writes to the same path, and the file is removed once at the end.
  const std::string path = scratch("out");
  for (auto _ : state)
    benchmark::DoNotOptimize(ss_getfile(path.c_str(), 0x08000000, 0x08000000 + IMAGE_SIZE));
  report_mib(state, IMAGE_SIZE);
  std::remove(path.c_str());
  simulator_deinit();
}
BENCHMARK(BM_GetFileGba8MiB)->Unit(benchmark::kMillisecond);

void BM_MemFillC64(benchmark::State& state) {
  Silenced silenced;
  use_machine(MACHINE_C64);
  int value = 0;
  // The value goes up before each call, so consecutive passes never ask for the same fill. Both
  // ends are included, hence the 0x10000 bytes reported per pass.
  for (auto _ : state) core_memfill(0, 0xFFFF, ++value);
  report_mib(state, 0x10000);
  simulator_deinit();
}
BENCHMARK(BM_MemFillC64)->Unit(benchmark::kMicrosecond);

}  // namespace
