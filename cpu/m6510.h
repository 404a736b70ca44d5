// The 6510 processor core: an NMOS 6510 that runs code in the simulated
// c64's memory, instruction by instruction, with exact cycle counts.
//
// One record holds a whole processor, registers and the stop conditions of a
// run, and every operation takes it, so several cores can exist side by side.
// Nothing calls back out of the core: a run stops on the conditions stored in
// the record and says why.
//
// Memory. Every read and write goes to the selected machine through the
// target access layer (target_readbyte / target_writebyte) by its 16-bit
// address. Where that layer hands out the 64 KiB as one flat buffer
// (target_flatmemory: the c64, MACHINE_C64, behind either simulator back end,
// TARGET_SIMULATOR or TARGET_SIMULATOR_WRITES, with its memory allocated), the
// core reaches the buffer directly instead, unless `byte_path` is set. The
// model is flat: no banking, the processor port at $00/$01 is plain memory,
// without chips attached there is no I/O.
//
// Chips. m6510_attachchips puts the c64's interrupt sources (io/c64_chips.h)
// on the core's bus: every load and store of $D000-$DFFF then also reaches
// them at the cycle it happens (as at the end of its instruction), their
// registers read as the chips give them, and a run ends each stretch at the
// chips' next event, so that IRQ (CIA 1, the VIC-II's raster) and NMI (the
// rise of CIA 2's line) are taken at the instruction boundary after it, with
// exact cycles. Writes reach memory as well; opcode and operand fetches and
// the interrupt entries' pushes are memory only.
//
// Machine. The core is meant for the c64 only. Its operations do not refuse
// another machine (they then read and write through the byte path, whatever
// that machine's model makes of 16-bit addresses); a caller that runs code
// checks m6510_checkmachine(machine_id) first and reports the error itself.
//
// Processor status. P is kept as the processor shows it when pushed by an
// instruction, less the B bit: bit 5 is always set and bit 4 (B) always
// clear. PHP and BRK push P with B set, IRQ and NMI with B clear; PLP and RTI
// take bits 7, 6, 3, 2, 1, 0 from the stack and ignore bits 5 and 4.
//
// Jams. The twelve jam opcodes stop the processor: executing one sets
// `jammed`, leaves PC at the jam opcode and counts no cycles; a jammed core
// steps and runs nothing and ignores IRQ and NMI until m6510_reset (or a
// caller clearing `jammed`).
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <span>

struct C64Chips;

// Processor status bits.
constexpr std::uint8_t M6510_FLAG_C = 0x01;
constexpr std::uint8_t M6510_FLAG_Z = 0x02;
constexpr std::uint8_t M6510_FLAG_I = 0x04;
constexpr std::uint8_t M6510_FLAG_D = 0x08;
constexpr std::uint8_t M6510_FLAG_B = 0x10;
constexpr std::uint8_t M6510_FLAG_U = 0x20;  // always set
constexpr std::uint8_t M6510_FLAG_V = 0x40;
constexpr std::uint8_t M6510_FLAG_N = 0x80;

// Vectors.
constexpr std::uint16_t M6510_VECTOR_NMI = 0xFFFA;
constexpr std::uint16_t M6510_VECTOR_RESET = 0xFFFC;
constexpr std::uint16_t M6510_VECTOR_IRQ = 0xFFFE;

constexpr std::uint64_t M6510_DEFAULT_LIMIT = 1000000000;
constexpr std::size_t M6510_BREAKBYTES = 0x10000 / 8;  // one bit per address

// One instruction of a run's history: the registers and the cycle count
// before it ran.
struct M6510Trace {
  std::uint64_t cycles;
  std::uint16_t pc;
  std::uint8_t a, x, y, sp, p;
};

// The ring m6510_run fills while a record's `history` points at it. The
// caller owns the entries.
struct M6510History {
  std::span<M6510Trace> ring;  // its size a power of two
  std::uint64_t count = 0;     // instructions recorded; the newest at (count - 1) % size
};

struct M6510 {
  std::uint8_t a, x, y, sp;
  std::uint8_t p;  // bit 5 set, bit 4 clear (see above)
  std::uint16_t pc;
  std::uint64_t cycles;  // every cycle since power-on
  bool jammed;
  // Stop conditions of m6510_run.
  std::uint64_t cycle_limit = M6510_DEFAULT_LIMIT;        // cycles a run may take
  std::uint8_t breakpoints[M6510_BREAKBYTES];             // bit (address & 7) of byte address / 8
  const volatile std::sig_atomic_t* interrupt = nullptr;  // polled; nullptr: never
  bool stop_brk = false;                                  // stop before a BRK
  // Watchpoints, one bit per address like the breakpoints, on the loads and
  // stores of data; only looked at while `watching` is set.
  bool watching = false;
  std::uint8_t watch_load[M6510_BREAKBYTES];
  std::uint8_t watch_store[M6510_BREAKBYTES];
  std::uint16_t watch_hit_address;  // set with M6510_STOP_WATCH
  bool watch_hit_store;             // true: a store hit; false: a load
  std::int32_t return_sp = -1;      // -1: no return condition
  // Set: m6510_run records every instruction it runs in the ring, in a
  // checked loop of its own (the plain loop stays as it is).
  M6510History* history = nullptr;
  // Set: every access takes the byte path even where the c64 buffer could
  // serve it (for comparing the two).
  bool byte_path;
  // The interrupt sources on the bus (m6510_attachchips); nullptr: none.
  C64Chips* chips = nullptr;
  // Set: a trap does not stop a run; the code loops in it, taking the
  // chips' interrupts, until another condition stops the run (a tune's main
  // program that waits in `JMP *` for its interrupts).
  bool run_through_traps = false;
};
// A record starts as `M6510 cpu{};` (no breakpoints, watchpoints or other
// stop conditions, the default limit) and then goes through m6510_poweron and
// usually m6510_reset.

enum M6510Stop : std::uint8_t {
  M6510_STOP_BREAKPOINT,  // PC is at a breakpoint; that instruction has not run
  M6510_STOP_JAM,         // PC is at a jam opcode
  M6510_STOP_TRAP,        // the trap ran once; PC is its own address
  M6510_STOP_LIMIT,       // the run used cycle_limit cycles or more
  M6510_STOP_INTERRUPT,   // *interrupt was nonzero; the instruction at PC has not run
  M6510_STOP_BRK,         // stop_brk and PC is at a BRK, which has not run
  M6510_STOP_WATCH,       // the instruction just run touched a watched address
  M6510_STOP_RETURN,      // an RTS or RTI just run left SP above return_sp
};

// "breakpoint", "jam", "trap", "limit", "interrupt", "brk", "watch",
// "return", indexed by M6510Stop.
extern const char* const m6510_stopnames[8];

// Puts `chips` (not owned, outliving the attachment) on the core's bus, or
// takes them off with nullptr. The chips count the record's cycles.
void m6510_attachchips(M6510& cpu, C64Chips* chips);

// 0 when `machine` (an id of machine_names) is the c64, MACHINE_C64, the one
// the core is made for; -1 for any other.
int m6510_checkmachine(std::uint8_t machine);

// Power-on state: A = X = Y = SP = 0, P = $20, PC = 0, cycles 0, not jammed.
// The stop conditions and byte_path are left as they are.
void m6510_poweron(M6510& cpu);

// The reset sequence: SP decreases by 3 (wrapping in page 1, nothing is
// written), I is set, A, X, Y and D are kept, PC is read from $FFFC/$FFFD,
// 7 cycles are counted and the core is no longer jammed.
void m6510_reset(M6510& cpu);

// Runs one instruction and returns its cycles. A jam opcode jams the core and
// returns 0; a core already jammed does nothing and returns 0. No stop
// condition (breakpoints, cycle_limit, interrupt, watchpoints, ...) plays a
// part. With chips attached, an interrupt they assert is taken in place of
// the instruction (the step is its entry: 7 cycles).
int m6510_step(M6510& cpu);

// Interrupt entry: pushes PC (high byte first) and P with B clear, sets I,
// loads PC from $FFFE (IRQ) or $FFFA (NMI), counts 7 cycles and returns 7.
// IRQ is ignored (returns 0) while I is set; both are ignored while jammed.
// D is kept, as on the NMOS part.
int m6510_irq(M6510& cpu);
int m6510_nmi(M6510& cpu);

// Runs instructions until one of the stop conditions, and returns it:
// - a jammed core returns M6510_STOP_JAM at once; a jam opcode reached stops
//   the run with it;
// - a trap, a JMP absolute or JMP indirect whose target is its own address or
//   a taken branch to its own address, runs once (its cycles count) and stops
//   the run with M6510_STOP_TRAP, unless run_through_traps is set; JSR is
//   never a trap;
// - with chips attached, before each instruction, an interrupt they assert
//   is entered (a rise of NMI; IRQ while I is clear), its 7 cycles counted
//   as an instruction's; the first instruction of the handler is checked for
//   a breakpoint as any other;
// - after each instruction, when the cycles counted since the run began reach
//   cycle_limit, M6510_STOP_LIMIT (a limit of 0 still runs one instruction);
// - before each instruction but the first, when PC holds a breakpoint,
//   M6510_STOP_BREAKPOINT (so a run that starts on a breakpoint runs that
//   instruction first);
// - before each instruction but the first, when stop_brk is set and PC holds
//   a BRK ($00), M6510_STOP_BRK (so `go` from a BRK runs it);
// - before an instruction, the first one included, when `interrupt` is set
//   and *interrupt is nonzero, M6510_STOP_INTERRUPT; the flag is polled at
//   least every 8,192 cycles, and before every instruction while a
//   breakpoint, stop_brk, `watching` or return_sp is set. The core never
//   clears the flag;
// - after each instruction, while `watching` is set, when it loaded from an
//   address set in watch_load or stored to one set in watch_store,
//   M6510_STOP_WATCH, with watch_hit_address and watch_hit_store telling the
//   first such access of the instruction. Loads and stores are the accesses
//   of data: operands, pointers of the indirect modes, the stack and the
//   vectors; opcode and operand fetches are none. A read-modify-write
//   instruction loads and then stores its address;
// - after an RTS or RTI, when return_sp >= 0 and SP > return_sp,
//   M6510_STOP_RETURN (a return out of the routine that was running).
// While `history` is set, each instruction is recorded in its ring before
// it runs (one that a stop keeps from running is not).
// When one instruction meets several conditions after it has run, the order
// is jam, trap, watch, return, then the limit; before an instruction it is
// breakpoint, brk, then interrupt.
M6510Stop m6510_run(M6510& cpu);

// Breakpoints, one per address, on instruction fetch.
void m6510_setbreak(M6510& cpu, std::uint16_t address);
void m6510_clearbreak(M6510& cpu, std::uint16_t address);
void m6510_clearbreaks(M6510& cpu);
bool m6510_isbreak(const M6510& cpu, std::uint16_t address);
// The lowest breakpoint address at or above `from`, or -1 when there is none;
// a caller lists every breakpoint in address order by starting at 0 and going
// on from the address found plus 1.
std::int32_t m6510_nextbreak(const M6510& cpu, std::uint32_t from);

// P with bit 5 set and bit 4 clear: what PLP, RTI and a caller's register
// assignment store.
void m6510_setp(M6510& cpu, std::uint8_t value);

// The eight bits of P from bit 7 down to bit 0: the letter of "NV-BDIZC"
// where the bit is set, '.' where it is clear, and a terminator (so bit 5 of a
// stored P shows '-' and bit 4 '.').
constexpr std::size_t M6510_FLAGSSIZE = 9;
void m6510_formatflags(std::uint8_t p, char (&text)[M6510_FLAGSSIZE]);

// The register line
//   PC=%04X A=%02X X=%02X Y=%02X SP=%02X P=%02X FLAGS CYC=%llu
// with FLAGS as m6510_formatflags gives it, no line end. `from_a` leaves out
// the leading "PC=XXXX " and starts at "A=". The text is cut at the buffer's
// size (always terminated); the result is the length of the whole line.
// M6510_REGSSIZE holds every line.
constexpr std::size_t M6510_REGSSIZE = 80;
int m6510_formatregs(const M6510& cpu, std::span<char> text, bool from_a = false);
