// The oracle of the fuzz targets that move files into simulated memory: what
// the bytes of a file give when they are read and written one at a time.
//
// A target marks a few cells around the range it expects a transfer to fill
// (fuzz_mark_range), runs the transfer, and hands fuzz_check_range the bytes
// the range should have received. The check reads the range and the marked
// cells back, then replays the byte path on the same cells (the marks again,
// then every byte in order, so that on a mirrored address the last write
// wins, whatever the memory held before) and reads them once more: both
// readings must agree. A transfer that wrote outside its range, missed a
// byte, or moved when it should not, fails the check.
//
// The models are set up once per process and kept (fuzz_select_machine), so
// an input does not pay for allocating and clearing megabytes of memory.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../frontend/settings.h"
#include "../target/memory_simulator.h"
#include "fuzz_support.h"

// The machine ids in the order an input byte picks them; psx has no model.
inline constexpr std::uint8_t kFuzzMachines[] = {MACHINE_C64, MACHINE_GBA, MACHINE_DC, MACHINE_GP32,
                                                 MACHINE_PSX};

// The target_simulator values in the order an input byte picks them; 0
// reaches nothing.
inline constexpr std::uint8_t kFuzzSelections[] = {0, TARGET_SIMULATOR, TARGET_SIMULATOR_WRITES};

// Selects machine `index` % 5 of kFuzzMachines and the target back end
// `selection` % 3 of kFuzzSelections, setting the model up the first time it
// is selected.
inline void fuzz_select_machine(unsigned index, unsigned selection) {
  static std::array<bool, 8> ready{};
  machine_id = kFuzzMachines[index % 5];
  target_simulator = kFuzzSelections[selection % 3];
  if (machine_id < ready.size() && !ready[machine_id]) {
    simulator_initmodel();
    ready[machine_id] = true;
  }
}

inline bool fuzz_target_selected() {
  return target_simulator == TARGET_SIMULATOR || target_simulator == TARGET_SIMULATOR_WRITES;
}

// The bytes single-byte reads give from a file of `size` bytes: from
// `position` on, the file's bytes, then 0xFF (the end-of-file marker's low 8
// bits) for every read past its end.
inline void fuzz_file_bytes(const std::uint8_t* file, std::size_t size, std::uint64_t position,
                            std::uint32_t count, std::uint8_t* into) {
  if (count == 0) return;
  const std::size_t available = position < size ? size - static_cast<std::size_t>(position) : 0;
  const std::size_t copied = available < count ? available : count;
  if (copied > 0) std::memcpy(into, file + position, copied);
  std::memset(into + copied, 0xFF, count - copied);
}

namespace fuzz_oracle {

// The cells around a range: before, first, second, last and after it.
struct Marks {
  std::array<std::uint32_t, 5> cells;
};

inline Marks marks_of(std::uint32_t start, std::uint32_t count) {
  return {{start - 1, start, start + 1, start + count - 1, start + count}};
}

inline std::uint8_t mark_value(std::size_t i) { return static_cast<std::uint8_t>(0xC3 ^ (i * 37)); }

inline Marks& current() {
  static Marks marks{};
  return marks;
}

// The cells from `address` on that lie in a row: `length` addresses (at
// least one) whose bytes follow one another in one buffer from `at`, or that
// nothing serves (`at` null). The oracle works them out from the simulator's
// table alone (the decoded address, the region that serves it and the window
// its buffer repeats in), so that its loops call no instrumented code: the
// coverage hooks of the simulator's own byte path would cost more than the
// transfers checked.
struct CellRun {
  std::uint8_t* at;
  std::uint64_t length;
};

__attribute__((no_sanitize("coverage"))) inline CellRun cell_run(const MachineModel* model,
                                                                 std::uint32_t address) {
  constexpr std::uint64_t kSpace = std::uint64_t{1} << 32;
  if (model == nullptr) return {nullptr, kSpace - address};
  // Consecutive addresses decode to consecutive ones within each aligned
  // block of the size of the decoded mask's lowest clear bit.
  const std::uint32_t clear = ~model->decoded & (model->decoded + 1);
  const std::uint64_t block = clear == 0 ? kSpace : clear;
  std::uint64_t length = block - (address & (block - 1));
  const std::uint32_t decoded = address & model->decoded;
  for (const MemoryRegion& region : model->regions) {
    const std::uint32_t into = decoded - region.first;
    if (decoded >= region.first && into < region.size) {
      const std::uint32_t offset = into & (region.window - 1);
      length = std::min<std::uint64_t>({length, region.size - into, region.window - offset});
      std::uint8_t* buffer = model->buffers[region.slot];
      return {buffer == nullptr ? nullptr : buffer + offset, length};
    }
    if (region.first > decoded) length = std::min<std::uint64_t>(length, region.first - decoded);
  }
  return {nullptr, length};
}

// What reading, and writing, the cells one byte at a time gives, a run of
// cells at a time: a later write to a cell that repeats wins, as it would.
// These loops belong to the harness, not to the code under test, and are
// kept out of the coverage instrumentation.
__attribute__((noinline, no_sanitize("coverage"))) inline void read_cells(std::uint32_t start,
                                                                          std::uint32_t count,
                                                                          std::uint8_t* into) {
  const MachineModel* model = simulator_model(machine_id);
  for (std::uint32_t done = 0; done < count;) {
    const CellRun run = cell_run(model, start + done);
    const std::uint32_t n =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(run.length, count - done));
    if (run.at == nullptr) {
      std::memset(into + done, 0, n);
    } else {
      std::memmove(into + done, run.at, n);
    }
    done += n;
  }
}

__attribute__((noinline, no_sanitize("coverage"))) inline void write_cells(
    std::uint32_t start, std::uint32_t count, const std::uint8_t* bytes) {
  const MachineModel* model = simulator_model(machine_id);
  for (std::uint32_t done = 0; done < count;) {
    const CellRun run = cell_run(model, start + done);
    const std::uint32_t n =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(run.length, count - done));
    if (run.at != nullptr) std::memmove(run.at, bytes + done, n);
    done += n;
  }
}

inline void write_marks() {
  const Marks& marks = current();
  for (std::size_t i = 0; i < marks.cells.size(); ++i) {
    const std::uint8_t value = mark_value(i);
    write_cells(marks.cells[i], 1, &value);
  }
}

inline std::array<std::uint8_t, 5> read_marks() {
  std::array<std::uint8_t, 5> values{};
  const Marks& marks = current();
  for (std::size_t i = 0; i < marks.cells.size(); ++i) read_cells(marks.cells[i], 1, &values[i]);
  return values;
}

}  // namespace fuzz_oracle

// Marks the cells around start .. start + count - 1 (count may be 0: then
// the cells around start) before a transfer.
inline void fuzz_mark_range(std::uint32_t start, std::uint32_t count) {
  fuzz_oracle::current() = fuzz_oracle::marks_of(start, count);
  fuzz_oracle::write_marks();
}

// After the transfer: start .. start + count - 1 must hold what writing
// `bytes` one at a time gives, and the marked cells what they would hold had
// only those writes happened since fuzz_mark_range. A count of 0 checks that
// nothing changed. Returns what the range holds now.
inline const std::vector<std::uint8_t>& fuzz_check_range(std::uint32_t start, std::uint32_t count,
                                                         const std::uint8_t* bytes) {
  static std::vector<std::uint8_t> moved;
  static std::vector<std::uint8_t> replayed;
  moved.resize(count);
  replayed.resize(count);
  fuzz_oracle::read_cells(start, count, moved.data());
  const std::array<std::uint8_t, 5> marks_moved = fuzz_oracle::read_marks();
  fuzz_oracle::write_marks();
  fuzz_oracle::write_cells(start, count, bytes);
  fuzz_oracle::read_cells(start, count, replayed.data());
  const std::array<std::uint8_t, 5> marks_replayed = fuzz_oracle::read_marks();
  FUZZ_CHECK(count == 0 || std::memcmp(moved.data(), replayed.data(), count) == 0);
  FUZZ_CHECK(marks_moved == marks_replayed);
  return replayed;
}
