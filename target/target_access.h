// Target access layer: the one door to the memory of the target machine.
//
// Every operation looks at `target_simulator` (frontend/settings.h):
//   TARGET_SIMULATOR         reads and writes go to the machine memory
//                            simulator (target/memory_simulator.h);
//   TARGET_SIMULATOR_WRITES  the same: writes, fills, chunk transfers and
//                            reads all reach the simulator (reads included,
//                            so a byte written reads back);
//   any other (the initial 0 included): writes, fills and chunk transfers do
//         nothing (not even the seek); reads give 0 and block reads fill
//         nothing.
// Every byte passes through simulator_readbyte / simulator_writebyte, one
// call per byte, except in the chunk transfers, which move each run of
// memory that one buffer holds (simulator_run) with one read or write of the
// file; what lands in memory and in the file is the same. Addresses are unsigned 32-bit numbers;
// values are integers whose low 8 bits count. Chunk transfers take an exclusive end (the byte count
// is end - start; nothing moves when end <= start); block reads take an inclusive end. Files are
// opened and closed by the caller; the layer only seeks, reads and writes them and reports nothing
// (a failing read or write shows in the stream's error flag).
//
// The layer keeps no state of its own besides the record of the last control
// request; it is not re-entrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// Seeks `file` to `offset` from its beginning, then writes the file's bytes
// to start .. end-1 in ascending order. A byte past the end of the file
// arrives as 0xFF (the low 8 bits of the end-of-file marker). The file is
// read in blocks, straight into the simulator's buffers; what lands in memory
// is exactly what a byte-by-byte read gives. True; false when a read failed
// (platform_ferror of platform/files.h, as against the file's end): the
// bytes from the failure on arrive as 0xFF.
bool target_sendfchunk(std::FILE* file, std::uint32_t start, std::uint32_t end, long offset);

// Writes the bytes of start .. end-1, in ascending order, to `file` at its
// current position (no seek), in blocks, straight from the simulator's
// buffers.
void target_getfchunk(std::FILE* file, std::uint32_t start, std::uint32_t end);

std::uint8_t target_readbyte(std::uint32_t address);
// Little-endian whatever the target: byte at address, then address+1 (and
// +2, +3), each read once in that order; addresses wrap at 0xFFFFFFFF.
std::uint16_t target_readshort(std::uint32_t address);
std::uint32_t target_readlong(std::uint32_t address);

// Copies the bytes of start .. end (inclusive) into consecutive positions of
// `buffer` from its first byte; nothing when start > end. Stops after the
// byte at end, 0xFFFFFFFF included. Never writes past buffer.size(): a
// range longer than the buffer is cut at its size (the addresses beyond are
// not read).
void _target_readblock(std::span<std::uint8_t> buffer, std::uint32_t start, std::uint32_t end);

// The wrapping block read, with L = core_getlargestaddr(): when start <= end
// <= L, the plain block start .. end; otherwise start .. L followed directly
// by 0 .. (end & L). A start above L names the address it has in the
// target's width: start and end are both taken AND L first, and the read
// then proceeds as above. Cut at buffer.size() like _target_readblock.
void target_readblock(std::span<std::uint8_t> buffer, std::uint32_t start, std::uint32_t end);

void target_writebyte(std::uint32_t address, int value);
// Writes buffer byte i to address + i for i in 0 .. length-1; nothing for a
// length of 0 or less. At most buffer.size() bytes are taken.
void target_writeblock(std::uint32_t address, std::span<const std::uint8_t> buffer,
                       std::int32_t length);
// Writes the low 8 bits of `value` to `count` consecutive addresses from
// `start`; nothing for a count of 0.
void target_memfill(std::uint32_t start, int value, std::uint32_t count);

// Memory as one flat buffer, for a reader of 16-bit addresses that goes
// faster than one call per byte: the 64 KiB whose byte a is the byte that
// target_readbyte(a) and target_writebyte(a, ...) reach, for every a in
// 0 .. 0xFFFF. That holds when the simulator serves target reads and writes
// (both simulator selections) and the selected machine's model maps
// addresses 0 .. 0xFFFF to consecutive bytes of one allocated buffer (the
// c64's main memory); otherwise the span is empty. The buffer stays the
// model's; the span holds until the selection changes or the model is
// released.
constexpr std::size_t TARGET_FLATSIZE = 0x10000;
std::span<std::uint8_t> target_flatmemory();

// Control requests. They have no effect on the target under any selection;
// each one is only noted in target_lastcontrol, so a caller's tests can see
// what was asked last.
enum class TargetControl : std::uint8_t { none, setpc, execute, waitprompt, freeze, unfreeze };

struct TargetControlRecord {
  TargetControl request;  // the last request, none before the first
  std::uint32_t address;  // its address (0 for the requests without one)
  std::uint32_t count;    // requests noted since the last reset
};

extern TargetControlRecord target_lastcontrol;

// Forgets every noted request (request none, address 0, count 0).
void target_resetcontrol();

void target_setpc(std::uint32_t address);
void target_execute(std::uint32_t address);
void target_waitprompt();
void target_freeze();
void target_unfreeze();

// The largest address of the target: 0xFFFF, 0xFFFFFF or 0xFFFFFFFF for a
// `target_addressbits` of 16, 24 or 32, 0xFF for any other value (8 and the
// initial 0 included).
std::uint32_t core_getlargestaddr();
