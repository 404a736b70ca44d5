// Memory image files and hex formatting: the source model's view of target
// memory.
//
// A memory image file is a load-address file: two bytes of load address, low
// byte first, then the data for the load address and the addresses after it.
// The header is read and written by target/load_address.h, as the file
// transfers do. readBinary moves the data with the target layer's chunk send
// (target_sendfchunk), so with no target selected it moves nothing; writeBinary
// reads memory through target_readbyte, so it writes every byte (0 with no
// target selected). Addresses and counts are signed 32-bit numbers; an
// address is handed on to the target layer as the unsigned 32-bit number of
// the same bits, never wrapped at 0xFFFF.
//
// Files are opened through platform/files.h: anything but a regular file (a
// directory, a FIFO, a device) cannot be opened, and an existing one of them
// cannot be created either. File problems are reported only through myStatus
// (source/source_store.h) and a result of 0; nothing is printed. The hex
// texts use the upper-case digits of HexNumbers without any prefix. The results of makeHEX2,
// makeHEX4 and makeMEM are static buffers, valid until the next call of the same operation. Nothing
// here is re-entrant.
#pragma once

#include <cstddef>
#include <cstdint>

// makeMEM's text holds at most IMAGE_MEMTEXTSIZE - 1 characters: 85 groups
// of three. A longer text is cut there.
constexpr std::size_t IMAGE_MEMTEXTSIZE = 256;

// Loads the memory image file `path`: its data bytes go to load address,
// load address + 1, ... Stores the load address in `loadaddress` and returns
// the number of data bytes (file length - 2). A file that cannot be opened,
// and one shorter than its two address bytes, give 0 with myStatus set to
// "error reading file:" followed by the path; then neither memory nor
// `loadaddress` is touched. A byte past the file's end arrives as 0xFF. A
// read that fails gives 0 with the same status, memory holding what arrived
// and `loadaddress` untouched.
std::int32_t readBinary(const char* path, std::int32_t& loadaddress);

// Writes `path` anew: the low byte and bits 8 to 15 of start, then the bytes
// of start .. end - 1 in ascending order. Returns end - start (0 or less when
// end is not above start: the file then holds the two address bytes alone).
// The file is replaced whole (platform_replace_open of platform/files.h): a
// file that cannot be created, and one whose bytes could not all be written,
// flushed, closed and renamed into place, give 0 with myStatus set to
// "error writing file:" followed by the path, and leave `path` byte for byte
// as it was, with no fresh file beside it.
std::int32_t writeBinary(const char* path, std::int32_t start, std::int32_t end);

// The bytes of the instruction at source line n as "XX " groups: the line's
// kind as the opcode byte, then target_readbyte of address + 1 .. address +
// count - 1; each position up to width / 3 that has no byte shows the fill
// string of myEditor twice and a space. A line of kind 256 or more shows no
// byte. A line number outside 0 .. mySource.lastLine (or no store) shows the
// fill groups alone.
const char* makeMEM(std::int32_t n, std::int32_t count, std::int32_t width);

// Bits 4-7 and 0-3 of v as two hexadecimal digits.
const char* makeHEX2(std::int32_t v);
// Bits 12-15, 8-11, 4-7 and 0-3 of v as four hexadecimal digits.
const char* makeHEX4(std::int32_t v);
