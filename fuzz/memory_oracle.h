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

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "redod/frontend/settings.h"
#include "redod/target/memory_simulator.h"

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

// The cell of `address` in `model` (null where nothing is served), from the
// simulator's table alone: the decoded address, the region that serves it and
// the window its buffer repeats in. The oracle works it out itself, so that
// its byte-at-a-time loops call no instrumented code: the coverage hooks of
// the simulator's own byte path would cost more than the transfers checked.
__attribute__((no_sanitize("coverage"))) inline std::uint8_t* cell(const MachineModel* model,
                                                                   std::uint32_t address) {
  if (model == nullptr) return nullptr;
  const std::uint32_t decoded = address & model->decoded;
  for (const MemoryRegion& region : model->regions) {
    const std::uint32_t into = decoded - region.first;
    if (decoded >= region.first && into < region.size) {
      std::uint8_t* buffer = model->buffers[region.slot];
      return buffer == nullptr ? nullptr : buffer + (into & (region.window - 1));
    }
  }
  return nullptr;
}

// Loops of one byte access each, belonging to the harness, not to the code
// under test, and kept out of the coverage instrumentation.
__attribute__((noinline, no_sanitize("coverage"))) inline void read_cells(std::uint32_t start,
                                                                          std::uint32_t count,
                                                                          std::uint8_t* into) {
  const MachineModel* model = simulator_model(machine_id);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* at = cell(model, start + i);
    into[i] = at == nullptr ? 0 : *at;
  }
}

__attribute__((noinline, no_sanitize("coverage"))) inline void write_cells(
    std::uint32_t start, std::uint32_t count, const std::uint8_t* bytes) {
  const MachineModel* model = simulator_model(machine_id);
  for (std::uint32_t i = 0; i < count; ++i)
    if (std::uint8_t* at = cell(model, start + i)) *at = bytes[i];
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
