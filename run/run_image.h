// The programs redod-run runs, told apart by their content: a sim65 binary
// (the 12-byte header cc65's sim6502 and sim65c02 libraries write), a
// load-address file, or a raw image the command line places.
//
// A sim65 header is "sim65", the version byte 2, the CPU type (0: 6502,
// 1: 65C02), the zero-page address of the C stack pointer, then the load
// and the reset address, low byte first. A load-address file is two bytes
// of address and the data for it. A file that sits at $0801 and starts
// with a BASIC line "SYS n" (n decimal) starts at n.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class RunKind : std::uint8_t { sim65, loadaddress, raw };

// What the command line says about placing a program.
struct RunPlacement {
  std::int32_t load = -1;   // --load ADDR: the file is a raw image at ADDR
  std::int32_t start = -1;  // --start ADDR: where the run begins
};

struct RunImage {
  RunKind kind = RunKind::raw;
  std::uint16_t load = 0;              // first address of the data
  std::uint16_t start = 0;             // where the run begins
  std::uint8_t sp_zp = 0;              // sim65: the C stack pointer's zero-page address
  bool from_sys = false;               // the start came from a BASIC SYS line
  std::span<const std::uint8_t> data;  // the bytes loaded, within the file's
};

// Reads `file` as one of the three kinds. 0; -1 with `error` set (one line,
// no program name) for a file too short for its kind, an unknown sim65
// version, a 65C02 binary, data that reaches past $FFFF, a raw image without
// --start, or a load-address file without a start (neither a SYS line nor
// data) and no --start. With --load every file is a raw image, a sim65
// binary's header included. `image->data` points into `file`.
int run_readimage(std::span<const std::uint8_t> file, const RunPlacement& placement,
                  RunImage* image, std::string* error);

// The SYS address of the BASIC line at the head of `data` loaded at $0801:
// the line's link and number, then the SYS token ($9E), optional blanks and
// decimal digits below 65536. -1 when there is no such line.
std::int32_t run_sysaddress(std::span<const std::uint8_t> data);
