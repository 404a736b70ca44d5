// The load address at the head of a load-address file: two bytes, low byte
// first, in front of the data for that address and the ones after it. The
// memory image files and the file transfers read and write it here, so both
// agree on the one header.
#pragma once

#include <cstdint>
#include <cstdio>

// Seeks `file` to `offset` from its beginning and reads the two bytes there
// as a load address (0 to 0xFFFF). False, with `address` untouched, when the
// seek fails or fewer than two bytes are left behind the offset.
bool target_readloadaddress(std::FILE* file, long offset, std::uint32_t& address);

// The two bytes of `address` as they stand in the file: the low byte, then
// bits 8 to 15.
void target_loadaddressbytes(std::uint32_t address, std::uint8_t bytes[2]);

// Writes the low byte and bits 8 to 15 of `address` at the file's current
// position. False when not both bytes could be written (the stream's error
// flag tells the same).
bool target_writeloadaddress(std::FILE* file, std::uint32_t address);
