// One run of a program on the 6510 in the simulated c64's flat memory, with
// the calls the runner serves: sim65's paravirtualised calls and counter
// peripheral for sim65 binaries, the KERNAL's CHROUT, CHRIN and GETIN for
// c64 programs when no KERNAL ROM is loaded, and the exits of both.
//
// The core is never stopped per instruction for a call. Each served address
// holds a jam opcode, planted before the program is loaded, so the plain
// run stops there at no cost; the session serves the call, returns as the
// RTS of the routine would (its cycles are not counted, as sim65 counts
// none), clears the jam and goes on. A program that loads its own bytes over
// a served address runs them instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../cpu/m6510.h"
#include "../symbols/symbol_store.h"
#include "run_image.h"

// Exit statuses of the runner's own (the program's status is 0 to 255).
constexpr int RUN_STATUS_ERROR = 1;        // a command line or configuration it cannot use
constexpr int RUN_STATUS_UNSERVED = 122;   // a call to a KERNAL address it does not serve
constexpr int RUN_STATUS_BRK = 123;        // a BRK (or IRQ entry) through an empty vector
constexpr int RUN_STATUS_JAM = 124;        // the processor jammed
constexpr int RUN_STATUS_TRAP = 125;       // a jump to itself: the program would never end
constexpr int RUN_STATUS_LIMIT = 126;      // -x N: the cycle limit was reached
constexpr int RUN_STATUS_NOPROGRAM = 127;  // the program could not be read or placed

struct RunSettings {
  std::uint64_t limit = 0;        // -x N; 0: none
  bool cycles = false;            // -c: "N cycles" at the end
  int verbose = 0;                // -v: what was loaded where, on standard error
  bool raw_output = false;        // CHROUT and CHRIN pass bytes through untranslated
  std::FILE* trace = nullptr;     // one line per instruction; nullptr: none
  SymbolFile* labels = nullptr;   // names for the trace; may be null
  bool kernal_rom = false;        // a configured KERNAL ROM runs; no c64 call is served
  std::vector<std::string> args;  // the program's name as given, then its arguments
};

// Runs `image`, already checked, in the c64 memory the target access layer
// serves (its flat 64 KiB must be available), and returns the exit status.
// Messages of the runner's own stops go to standard error, prefixed
// "redod-run: ".
int run_program(const RunImage& image, const RunSettings& settings);

// The text the c64 shows for the PETSCII byte `code` in its lower/upper-case
// set, as UTF-8 appended to `out`: letters swapped to ASCII case, digits and
// punctuation as ASCII, the pound, up-arrow and left-arrow as U+00A3, U+2191
// and U+2190, 13 as a line end; control codes and graphics give nothing.
void run_petscii(std::uint8_t code, std::string* out);

// The PETSCII byte for the input byte `byte`: a line end (LF) becomes 13,
// ASCII letters swap case as the c64 keyboard gives them; others stay.
std::uint8_t run_topetscii(std::uint8_t byte);
