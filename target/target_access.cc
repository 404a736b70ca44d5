#include "target_access.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "../frontend/settings.h"
#include "../platform/files.h"
#include "memory_simulator.h"

TargetControlRecord target_lastcontrol;

namespace {

// Both simulator selections serve reads as well as writes, so that what a
// caller writes under selection 2 reads back the same as under selection 1.
bool simulator_selected() {
  return target_simulator == TARGET_SIMULATOR || target_simulator == TARGET_SIMULATOR_WRITES;
}

// Unserved addresses of a chunk transfer move through a block of this size.
constexpr std::size_t CHUNK_BLOCKSIZE = 0x10000;
std::array<std::uint8_t, CHUNK_BLOCKSIZE> chunk_block;

void note_control(TargetControl request, std::uint32_t address) {
  target_lastcontrol.request = request;
  target_lastcontrol.address = address;
  ++target_lastcontrol.count;
}

}  // namespace

// The block path: a chunk moves run by run (simulator_run), each served run
// straight between the file and the model's buffer with one read or write,
// and an unserved run through the chunk block, whose bytes go nowhere or are
// the zeros such addresses read. The file still moves in order, byte for
// byte as the byte path moves it.

bool target_sendfchunk(std::FILE* file, std::uint32_t start, std::uint32_t end, long offset) {
  if (!simulator_selected()) return true;
  std::fseek(file, offset, SEEK_SET);
  std::uint32_t address = start;
  std::uint64_t remaining = end > start ? end - start : 0;
  while (remaining > 0) {
    const SimulatorRun run = simulator_run(address);
    const std::uint64_t length = std::min(remaining, run.length);
    if (run.buffer != nullptr) {
      std::uint8_t* at = run.buffer + run.offset;
      // A read past the end of the file yields the end-of-file marker, whose
      // low 8 bits are 0xFF; the stream's end-of-file state keeps every later
      // read short too, exactly as single-byte reads would behave.
      const std::size_t got = platform_fread(at, 1, static_cast<std::size_t>(length), file);
      std::fill(at + got, at + length, std::uint8_t{0xFF});
    } else {
      for (std::uint64_t left = length; left > 0;) {  // read, and kept nowhere
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, CHUNK_BLOCKSIZE));
        platform_fread(chunk_block.data(), 1, piece, file);
        left -= piece;
      }
    }
    address += static_cast<std::uint32_t>(length);
    remaining -= length;
  }
  return !platform_ferror(file);
}

void target_getfchunk(std::FILE* file, std::uint32_t start, std::uint32_t end) {
  if (!simulator_selected()) return;
  std::uint32_t address = start;
  std::uint64_t remaining = end > start ? end - start : 0;
  while (remaining > 0) {
    const SimulatorRun run = simulator_run(address);
    const std::uint64_t length = std::min(remaining, run.length);
    if (run.buffer != nullptr) {
      platform_fwrite(run.buffer + run.offset, 1, static_cast<std::size_t>(length), file);
    } else {
      std::fill(chunk_block.begin(), chunk_block.end(), std::uint8_t{0});
      for (std::uint64_t left = length; left > 0;) {  // what unserved addresses read
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, CHUNK_BLOCKSIZE));
        platform_fwrite(chunk_block.data(), 1, piece, file);
        left -= piece;
      }
    }
    address += static_cast<std::uint32_t>(length);
    remaining -= length;
  }
}

std::uint8_t target_readbyte(std::uint32_t address) {
  return simulator_selected() ? simulator_readbyte(address) : 0;
}

std::uint16_t target_readshort(std::uint32_t address) {
  const unsigned low = target_readbyte(address);
  const unsigned high = target_readbyte(address + 1);
  return static_cast<std::uint16_t>(low + 256 * high);
}

std::uint32_t target_readlong(std::uint32_t address) {
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(target_readbyte(address + i)) << (8 * i);
  return value;
}

void _target_readblock(std::span<std::uint8_t> buffer, std::uint32_t start, std::uint32_t end) {
  if (!simulator_selected() || start > end) return;
  std::uint32_t address = start;
  for (std::uint8_t& slot : buffer) {
    slot = simulator_readbyte(address);
    if (address == end) return;  // also ends a block that reaches 0xFFFFFFFF
    ++address;
  }
}

void target_readblock(std::span<std::uint8_t> buffer, std::uint32_t start, std::uint32_t end) {
  const std::uint32_t largest = core_getlargestaddr();
  if (start > largest) {
    // Placing the second part by largest - start + 1 would land before the
    // buffer; such a start means the address it has in the target's width.
    start &= largest;
    end &= largest;
  }
  if (end <= largest && end >= start) {
    _target_readblock(buffer, start, end);
    return;
  }
  _target_readblock(buffer, start, largest);
  const std::uint64_t first = std::uint64_t{largest} - start + 1;
  if (first >= buffer.size()) return;
  _target_readblock(buffer.subspan(static_cast<std::size_t>(first)), 0, end & largest);
}

void target_writebyte(std::uint32_t address, int value) {
  if (simulator_selected()) simulator_writebyte(address, value & 0xFF);
}

void target_writeblock(std::uint32_t address, std::span<const std::uint8_t> buffer,
                       std::int32_t length) {
  if (!simulator_selected() || length <= 0) return;
  const std::size_t count = std::min(static_cast<std::size_t>(length), buffer.size());
  for (std::size_t i = 0; i < count; ++i)
    simulator_writebyte(address + static_cast<std::uint32_t>(i), buffer[i]);
}

void target_memfill(std::uint32_t start, int value, std::uint32_t count) {
  if (!simulator_selected()) return;
  const int byte = value & 0xFF;
  for (std::uint32_t i = 0; i < count; ++i) simulator_writebyte(start + i, byte);
}

// The model's first region holds the 64 KiB when it starts at 0, is that
// long, repeats nothing within it, and the machine decodes at least 16 bits;
// what simulator_run(0) would say, asked for by a core at every step.
std::span<std::uint8_t> target_flatmemory() {
  if (!simulator_selected()) return {};
  const MachineModel* model = simulator_model(machine_id);
  if (model == nullptr || model->regions.empty()) return {};
  const MemoryRegion& region = model->regions.front();
  std::uint8_t* buffer = model->buffers[region.slot];
  if (buffer == nullptr || region.first != 0 || region.size < TARGET_FLATSIZE ||
      region.window < TARGET_FLATSIZE || model->decoded < TARGET_FLATSIZE - 1)
    return {};
  return {buffer, TARGET_FLATSIZE};
}

void target_resetcontrol() { target_lastcontrol = TargetControlRecord{}; }

void target_setpc(std::uint32_t address) { note_control(TargetControl::setpc, address); }
void target_execute(std::uint32_t address) { note_control(TargetControl::execute, address); }
void target_waitprompt() { note_control(TargetControl::waitprompt, 0); }
void target_freeze() { note_control(TargetControl::freeze, 0); }
void target_unfreeze() { note_control(TargetControl::unfreeze, 0); }

std::uint32_t core_getlargestaddr() {
  switch (target_addressbits) {
    case 16:
      return 0xFFFF;
    case 24:
      return 0xFFFFFF;
    case 32:
      return 0xFFFFFFFF;
    default:
      return 0xFF;
  }
}
