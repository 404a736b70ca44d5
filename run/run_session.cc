#include "run_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <span>

#include "../io/c64_chips.h"
#include "../platform/files.h"
#include "../source/disassembler.h"
#include "../symbols/address_map.h"
#include "../target/target_access.h"

namespace {
constexpr std::uint8_t kJam = 0x02;
constexpr std::uint8_t kBrk = 0x00;
constexpr std::uint8_t kJsr = 0x20;
constexpr std::uint16_t kStack = 0x0100;
constexpr std::size_t kOutputFlush = 64 * 1024;

// sim65's paravirtualised calls, just below the vectors.
constexpr std::uint16_t kPvOpen = 0xFFF4;
constexpr std::uint16_t kPvClose = 0xFFF5;
constexpr std::uint16_t kPvRead = 0xFFF6;
constexpr std::uint16_t kPvWrite = 0xFFF7;
constexpr std::uint16_t kPvArgs = 0xFFF8;
constexpr std::uint16_t kPvExit = 0xFFF9;
constexpr std::uint16_t kSimBrkStop = 0xFFF3;  // where an unset IRQ vector is pointed
// The counter peripheral: a store to the latch takes every counter's value,
// a store to the select shows one of them in the eight bytes after it.
constexpr std::uint16_t kCounterLatch = 0xFFC0;
constexpr std::uint16_t kCounterSelect = 0xFFC1;
constexpr std::uint16_t kCounterValue = 0xFFC2;

// The c64's KERNAL calls the runner serves, and its own stops there.
constexpr std::uint16_t kChrout = 0xFFD2;
constexpr std::uint16_t kChrin = 0xFFCF;
constexpr std::uint16_t kGetin = 0xFFE4;
constexpr std::uint16_t kKernalIrq = 0xFF48;  // the IRQ vector's target, as in the ROM
constexpr std::uint16_t kEntryReturn = 0xE000;
constexpr std::uint16_t kKernalStart = 0xE000;
constexpr std::uint16_t kDebugExit = 0xD7FF;  // a store ends the run with the byte
constexpr std::uint8_t kEntrySp = 0xFF;

// How a served call is handled: the call returns, or the run ends with a status.
enum class Served : std::uint8_t { returned, ended };

struct Session;
using Service = Served (*)(Session& session);

struct ServiceRow {
  std::uint16_t address;
  RunKind kind;  // sim65 for sim65 binaries, loadaddress for c64 programs (raw too)
  Service serve;
};

struct Session {
  const RunSettings* settings;
  const RunImage* image;
  M6510 cpu{};
  // The c64's interrupt sources, on the bus of c64 programs only: sim65's
  // machine has none.
  C64Chips chips{};
  std::span<std::uint8_t> mem;
  std::vector<int> fds;  // by the program's file number: the host's, or -1
  std::string out;       // CHROUT's text not yet written
  std::int32_t status = -1;
  bool input_ended = false;
  // Latched counters: cycles, instructions, IRQs, NMIs, then the wall clock
  // in nanoseconds and split into seconds and nanoseconds.
  std::uint64_t latched[6] = {};
  bool counters_decided = false;
};

std::uint16_t peek16(const Session& s, std::uint32_t address);

// The counter peripheral's eight bytes lie where cc65 2.19's sim6502 C stack
// grows from $FFF0: a binary whose start-up code sets its stack pointer
// above them uses them as stack, so the store of that pointer's high byte,
// watched until then, decides whether the peripheral is served.
void decide_counters(Session& s) {
  s.counters_decided = true;
  const std::uint16_t high = static_cast<std::uint16_t>(s.image->sp_zp + 1) & 0xFF;
  s.cpu.watch_store[high / 8] &= static_cast<std::uint8_t>(~(1u << (high & 7)));
  if (peek16(s, s.image->sp_zp) > kCounterLatch) s.cpu.watching = false;
}

void flush_out(Session& s) {
  std::size_t done = 0;
  while (done < s.out.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, s.out.data() + done, s.out.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  s.out.clear();
}

std::uint8_t peek(const Session& s, std::uint32_t address) { return s.mem[address & 0xFFFF]; }
void poke(Session& s, std::uint32_t address, std::uint8_t value) {
  s.mem[address & 0xFFFF] = value;
}
std::uint16_t peek16(const Session& s, std::uint32_t address) {
  return static_cast<std::uint16_t>(peek(s, address) | (peek(s, address + 1) << 8));
}

void set_ax(Session& s, int value) {
  s.cpu.a = static_cast<std::uint8_t>(value);
  s.cpu.x = static_cast<std::uint8_t>(value >> 8);
}
int ax(const Session& s) { return s.cpu.a | (s.cpu.x << 8); }

void set_nz(Session& s, std::uint8_t value) {
  std::uint8_t p = s.cpu.p & static_cast<std::uint8_t>(~(M6510_FLAG_N | M6510_FLAG_Z));
  if (value == 0) p |= M6510_FLAG_Z;
  if (value & 0x80) p |= M6510_FLAG_N;
  m6510_setp(s.cpu, p);
}

// The C stack of a sim65 binary: a pointer in zero page, growing down.
std::uint16_t pop_c(Session& s) {
  const std::uint8_t zp = s.image->sp_zp;
  const std::uint16_t sp = peek16(s, zp);
  const std::uint16_t value = peek16(s, sp);
  const auto next = static_cast<std::uint16_t>(sp + 2);
  poke(s, zp, static_cast<std::uint8_t>(next));
  poke(s, zp + 1u, static_cast<std::uint8_t>(next >> 8));
  return value;
}

int host_fd(const Session& s, int fd) {
  if (fd < 0 || static_cast<std::size_t>(fd) >= s.fds.size()) return -1;
  return s.fds[static_cast<std::size_t>(fd)];
}

void verbose_line(const Session& s, const char* format, int a, int b, int c) {
  if (s.settings->verbose >= 2) std::fprintf(stderr, format, a, b, c);
}

Served pv_open(Session& s) {
  int mode = 0666;
  int left = s.cpu.y;
  bool has_mode = false;
  // The variadic open pushes its mode last, when there is one.
  while (left > 4) {
    const int value = pop_c(s);
    if (!has_mode) mode = value;
    has_mode = true;
    left -= 2;
  }
  const int flags = pop_c(s);
  const std::uint16_t name_at = pop_c(s);
  std::string name;
  for (std::uint32_t at = name_at; name.size() < 0x10000; ++at) {
    const std::uint8_t c = peek(s, at);
    if (c == 0) break;
    name += static_cast<char>(c);
  }
  int host = 0;
  switch (flags & 0x03) {
    case 0x01:
      host = O_RDONLY;
      break;
    case 0x02:
      host = O_WRONLY;
      break;
    case 0x03:
      host = O_RDWR;
      break;
    default:
      set_ax(s, -1);
      return Served::returned;
  }
  if (flags & 0x10) host |= O_CREAT;
  if (flags & 0x20) host |= O_TRUNC;
  if (flags & 0x40) host |= O_APPEND;
  if (flags & 0x80) host |= O_EXCL;
  const int fd = ::open(name.c_str(), host | O_CLOEXEC, static_cast<mode_t>(mode & 07777));
  if (s.settings->verbose >= 2) std::fprintf(stderr, "open (\"%s\", $%04X)\n", name.c_str(), flags);
  if (fd < 0) {
    set_ax(s, -1);
    return Served::returned;
  }
  // The program's file number is the host's, as sim65 gives it; only the
  // numbers it opened (and the standard three) reach a file.
  const auto slot = static_cast<std::size_t>(fd);
  if (slot > 0x7FFF) {
    ::close(fd);
    set_ax(s, -1);
    return Served::returned;
  }
  if (slot >= s.fds.size()) s.fds.resize(slot + 1, -1);
  s.fds[slot] = fd;
  set_ax(s, static_cast<int>(slot));
  return Served::returned;
}

Served pv_close(Session& s) {
  const int fd = ax(s);
  verbose_line(s, "close ($%04X)\n", fd, 0, 0);
  const int host = host_fd(s, fd);
  if (host < 0) {
    set_ax(s, -1);
    return Served::returned;
  }
  // The runner's own standard streams stay open for its messages.
  const int result = fd > 2 ? ::close(host) : 0;
  s.fds[static_cast<std::size_t>(fd)] = -1;
  set_ax(s, result == 0 ? 0 : -1);
  return Served::returned;
}

Served pv_transfer(Session& s, bool reading) {
  const int count = ax(s);
  const std::uint16_t buffer = pop_c(s);
  const int fd = pop_c(s);
  verbose_line(s, reading ? "read ($%04X, $%04X, $%04X)\n" : "write ($%04X, $%04X, $%04X)\n", fd,
               buffer, count);
  const int host = host_fd(s, fd);
  if (host < 0) {
    set_ax(s, -1);
    return Served::returned;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  ssize_t done = 0;
  if (reading) {
    if (host == STDIN_FILENO) flush_out(s);
    do done = ::read(host, bytes.data(), bytes.size());
    while (done < 0 && errno == EINTR);
    for (ssize_t i = 0; i < done; ++i)
      poke(s, buffer + static_cast<std::uint32_t>(i), bytes[static_cast<std::size_t>(i)]);
  } else {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = peek(s, buffer + static_cast<std::uint32_t>(i));
    if (host == STDOUT_FILENO) flush_out(s);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t wrote = ::write(host, bytes.data() + sent, bytes.size() - sent);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) break;
      sent += static_cast<std::size_t>(wrote);
    }
    done = sent == bytes.size() || sent > 0 ? static_cast<ssize_t>(sent) : -1;
  }
  set_ax(s, done < 0 ? -1 : static_cast<int>(done));
  return Served::returned;
}

Served pv_read(Session& s) { return pv_transfer(s, true); }
Served pv_write(Session& s) { return pv_transfer(s, false); }

// The arguments: the pointers to them (and a null one) at the top of the C
// stack, the texts below, the first one highest; AX is where the runner
// stores the argument vector's address, and gets the count.
Served pv_args(Session& s) {
  const std::uint16_t vector_at = static_cast<std::uint16_t>(ax(s));
  const std::uint8_t zp = s.image->sp_zp;
  const auto& args = s.settings->args;
  std::uint16_t sp = peek16(s, zp);
  sp = static_cast<std::uint16_t>(sp - 2 * (args.size() + 1));
  const std::uint16_t vector = sp;
  for (std::size_t i = 0; i < args.size(); ++i) {
    sp = static_cast<std::uint16_t>(sp - (args[i].size() + 1));
    for (std::size_t c = 0; c <= args[i].size(); ++c)
      poke(s, sp + static_cast<std::uint32_t>(c),
           c < args[i].size() ? static_cast<std::uint8_t>(args[i][c]) : 0);
    poke(s, vector + 2 * static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(sp));
    poke(s, vector + 2 * static_cast<std::uint32_t>(i) + 1, static_cast<std::uint8_t>(sp >> 8));
  }
  poke(s, vector + 2 * static_cast<std::uint32_t>(args.size()), 0);
  poke(s, vector + 2 * static_cast<std::uint32_t>(args.size()) + 1, 0);
  poke(s, zp, static_cast<std::uint8_t>(sp));
  poke(s, zp + 1u, static_cast<std::uint8_t>(sp >> 8));
  poke(s, vector_at, static_cast<std::uint8_t>(vector));
  poke(s, vector_at + 1u, static_cast<std::uint8_t>(vector >> 8));
  verbose_line(s, "args ($%04X)\n", vector_at, 0, 0);
  set_ax(s, static_cast<int>(args.size()));
  return Served::returned;
}

// sim65 counts no cycles for the instruction that reaches its exit, so
// neither does the runner: a JSR there (its return address on the stack
// points back at it) took 6, a JMP 3.
std::uint64_t exit_transfer(const Session& s) {
  const std::uint16_t back = peek16(s, kStack + ((s.cpu.sp + 1) & 0xFF));
  const std::uint16_t jsr_at = static_cast<std::uint16_t>(back - 2);
  if (peek(s, jsr_at) == kJsr && peek16(s, jsr_at + 1u) == kPvExit) return 6;
  return 3;
}

Served pv_exit(Session& s) {
  s.cpu.cycles -= std::min<std::uint64_t>(s.cpu.cycles, exit_transfer(s));
  s.status = s.cpu.a;
  verbose_line(s, "exit ($%02X)\n", s.cpu.a, 0, 0);
  return Served::ended;
}

Served kernal_chrout(Session& s) {
  if (s.settings->raw_output)
    s.out += static_cast<char>(s.cpu.a);
  else
    run_petscii(s.cpu.a, &s.out);
  if (s.out.size() >= kOutputFlush) flush_out(s);
  m6510_setp(s.cpu, s.cpu.p & static_cast<std::uint8_t>(~M6510_FLAG_C));
  return Served::returned;
}

// One byte of standard input; -1 at its end, -2 when none waits at a
// terminal and `wait` is not set.
int input_byte(Session& s, bool wait) {
  if (s.input_ended) return -1;
  flush_out(s);
  // Only a terminal has no byte waiting; from a file or a pipe GETIN
  // waits for the next one, so a run does not depend on when it arrives.
  if (!wait && ::isatty(STDIN_FILENO) == 1) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    if (::poll(&ready, 1, 0) == 0) return -2;
  }
  std::uint8_t byte = 0;
  ssize_t got = 0;
  do got = ::read(STDIN_FILENO, &byte, 1);
  while (got < 0 && errno == EINTR);
  if (got <= 0) {
    s.input_ended = true;
    return -1;
  }
  return s.settings->raw_output ? byte : run_topetscii(byte);
}

Served kernal_chrin(Session& s) {
  const int byte = input_byte(s, true);
  s.cpu.a = byte < 0 ? 13 : static_cast<std::uint8_t>(byte);
  set_nz(s, s.cpu.a);
  m6510_setp(s.cpu, s.cpu.p & static_cast<std::uint8_t>(~M6510_FLAG_C));
  return Served::returned;
}

Served kernal_getin(Session& s) {
  const int byte = input_byte(s, false);
  s.cpu.a = byte < 0 ? 0 : static_cast<std::uint8_t>(byte);
  set_nz(s, s.cpu.a);
  m6510_setp(s.cpu, s.cpu.p & static_cast<std::uint8_t>(~M6510_FLAG_C));
  return Served::returned;
}

// clang-format off
const ServiceRow kServices[] = {
  // address   kind                  serve
  {kPvOpen,    RunKind::sim65,       pv_open},
  {kPvClose,   RunKind::sim65,       pv_close},
  {kPvRead,    RunKind::sim65,       pv_read},
  {kPvWrite,   RunKind::sim65,       pv_write},
  {kPvArgs,    RunKind::sim65,       pv_args},
  {kPvExit,    RunKind::sim65,       pv_exit},
  {kChrout,    RunKind::loadaddress, kernal_chrout},
  {kChrin,     RunKind::loadaddress, kernal_chrin},
  {kGetin,     RunKind::loadaddress, kernal_getin},
};
// clang-format on

bool is_c64(const Session& s) { return s.image->kind != RunKind::sim65; }
bool serves(const Session& s) { return !is_c64(s) || !s.settings->kernal_rom; }
RunKind service_kind(const Session& s) { return is_c64(s) ? RunKind::loadaddress : RunKind::sim65; }

const ServiceRow* service_at(const Session& s, std::uint16_t pc) {
  if (!serves(s) || peek(s, pc) != kJam) return nullptr;
  for (const ServiceRow& row : kServices)
    if (row.address == pc && row.kind == service_kind(s)) return &row;
  return nullptr;
}

void return_from_call(Session& s) {
  const std::uint8_t low = peek(s, kStack + ((s.cpu.sp + 1) & 0xFF));
  const std::uint8_t high = peek(s, kStack + ((s.cpu.sp + 2) & 0xFF));
  s.cpu.sp = static_cast<std::uint8_t>(s.cpu.sp + 2);
  s.cpu.pc = static_cast<std::uint16_t>((low | (high << 8)) + 1);
  s.cpu.jammed = false;
}

void set_watch(M6510& cpu, std::uint16_t address) {
  cpu.watch_store[address / 8] |= static_cast<std::uint8_t>(1u << (address & 7));
  cpu.watching = true;
}

void show_counter(Session& s) {
  const std::uint8_t select = peek(s, kCounterSelect);
  int index = -1;
  if (select <= 3) index = select;
  if (select == 0x80) index = 4;
  if (select == 0x81) index = 5;
  const std::uint64_t value = index < 0 ? 0 : s.latched[index];
  for (int i = 0; i < 8; ++i)
    poke(s, kCounterValue + static_cast<std::uint32_t>(i),
         static_cast<std::uint8_t>(value >> (8 * i)));
}

void latch_counters(Session& s) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ns =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  s.latched[0] = s.cpu.cycles;
  s.latched[1] = 0;  // the core counts no instructions
  s.latched[2] = 0;
  s.latched[3] = 0;
  s.latched[4] = ns;
  s.latched[5] = (ns / 1000000000u) | ((ns % 1000000000u) << 32);
}

void plant(Session& s) {
  if (!serves(s)) return;
  for (const ServiceRow& row : kServices)
    if (row.kind == service_kind(s)) poke(s, row.address, kJam);
  if (is_c64(s)) {
    poke(s, kKernalIrq, kJam);
    poke(s, kEntryReturn, kJam);
    poke(s, 0xFFFE, static_cast<std::uint8_t>(kKernalIrq));
    poke(s, 0xFFFF, static_cast<std::uint8_t>(kKernalIrq >> 8));
  } else {
    poke(s, kSimBrkStop, kJam);
    poke(s, 0xFFFE, static_cast<std::uint8_t>(kSimBrkStop));
    poke(s, 0xFFFF, static_cast<std::uint8_t>(kSimBrkStop >> 8));
  }
}

void load(Session& s) {
  const RunImage& image = *s.image;
  plant(s);
  for (std::size_t i = 0; i < image.data.size(); ++i) s.mem[image.load + i] = image.data[i];
  M6510& cpu = s.cpu;
  m6510_poweron(cpu);
  cpu.pc = image.start;
  cpu.sp = 0xFD;
  m6510_setp(cpu, M6510_FLAG_U | M6510_FLAG_I);
  if (image.kind == RunKind::sim65) {
    poke(s, 0xFFFC, static_cast<std::uint8_t>(image.start));
    poke(s, 0xFFFD, static_cast<std::uint8_t>(image.start >> 8));
    set_watch(cpu, kCounterLatch);
    set_watch(cpu, kCounterSelect);
    set_watch(cpu, static_cast<std::uint16_t>((image.sp_zp + 1) & 0xFF));
  } else {
    // The entry is called: an RTS from it ends the run.
    cpu.sp = kEntrySp;
    m6510_setp(cpu, M6510_FLAG_U);
    const auto back = static_cast<std::uint16_t>(kEntryReturn - 1);
    poke(s, kStack + cpu.sp, static_cast<std::uint8_t>(back >> 8));
    poke(s, kStack + cpu.sp - 1u, static_cast<std::uint8_t>(back));
    cpu.sp = static_cast<std::uint8_t>(cpu.sp - 2);
    if (s.settings->kernal_rom) cpu.return_sp = cpu.sp;
    set_watch(cpu, kDebugExit);
    c64chips_reset(s.chips, cpu.cycles);
    m6510_attachchips(cpu, &s.chips);
  }
  if (s.settings->verbose >= 1) {
    const char* kinds[] = {"sim65 binary", "load-address file", "raw image"};
    char text[4352];  // a path of PATH_MAX and the rest
    const int length = std::snprintf(
        text, sizeof text, "redod-run: loaded '%s' (%s) at $%04X-$%04X, start $%04X%s\n",
        s.settings->args.empty() ? "" : s.settings->args[0].c_str(),
        kinds[static_cast<int>(image.kind)], unsigned{image.load},
        static_cast<unsigned>(image.load + (image.data.empty() ? 0 : image.data.size() - 1)),
        unsigned{image.start}, image.from_sys ? " (from its SYS line)" : "");
    if (length > 0)
      platform_fwrite(text, 1, std::min(static_cast<std::size_t>(length), sizeof text - 1), stderr);
  }
}

int stop_message(int status, const char* format, unsigned address) {
  std::fprintf(stderr, "redod-run: ");
  std::fprintf(stderr, format, address);
  std::fputc('\n', stderr);
  return status;
}

// A jam that is no served call: the runner's own stops, or a real jam.
int jam_stop(Session& s) {
  const std::uint16_t pc = s.cpu.pc;
  if (serves(s) && peek(s, pc) == kJam) {
    if (is_c64(s) && pc == kEntryReturn && s.cpu.sp == kEntrySp) {
      s.status = s.cpu.a;
      return -1;
    }
    if (pc == kKernalIrq || pc == kSimBrkStop) {
      const std::uint8_t pushed_p = peek(s, kStack + ((s.cpu.sp + 1) & 0xFF));
      const std::uint16_t back = peek16(s, kStack + ((s.cpu.sp + 2) & 0xFF));
      const auto brk_at = static_cast<std::uint16_t>(back - 2);
      if (pushed_p & M6510_FLAG_B) {
        if (is_c64(s) && brk_at >= kKernalStart && peek(s, brk_at) == kBrk)
          return stop_message(RUN_STATUS_UNSERVED, "unserved KERNAL call $%04X", brk_at);
        return stop_message(RUN_STATUS_BRK, "BRK at $%04X through an empty IRQ vector", brk_at);
      }
      if (is_c64(s)) return stop_message(RUN_STATUS_UNSERVED, "unserved KERNAL call $%04X", pc);
    }
    if (is_c64(s) && pc >= kKernalStart)
      return stop_message(RUN_STATUS_UNSERVED, "unserved KERNAL call $%04X", pc);
  }
  return stop_message(RUN_STATUS_JAM, "the 6510 jammed at $%04X", pc);
}

// The trace line of the instruction at PC, decoded before it runs.
void trace_before(Session& s, SymbolAddressMap* names, std::string* line) {
  line->clear();
  disasm_listing(s.cpu.pc, s.cpu.pc, names, line);
  line->pop_back();
}

void trace_after(Session& s, std::string* line) {
  constexpr std::size_t kColumn = 32;
  const std::size_t label_end = line->rfind('\n');
  const std::size_t begin = label_end == std::string::npos ? 0 : label_end + 1;
  line->resize(std::max(line->size() + 1, begin + kColumn), ' ');
  char regs[M6510_REGSSIZE];
  m6510_formatregs(s.cpu, regs, true);
  *line += regs;
  *line += '\n';
  platform_fwrite(line->data(), 1, line->size(), s.settings->trace);
}

int finish(Session& s) {
  flush_out(s);
  if (s.settings->cycles)
    std::printf("%llu cycles\n", static_cast<unsigned long long>(s.cpu.cycles));
  std::fflush(stdout);
  return s.status;
}

int limit_stop(Session& s) {
  flush_out(s);
  return stop_message(RUN_STATUS_LIMIT, "the cycle limit was reached at $%04X", s.cpu.pc);
}
}  // namespace

int run_program(const RunImage& image, const RunSettings& settings) {
  Session s;
  s.settings = &settings;
  s.image = &image;
  s.mem = target_flatmemory();
  s.fds = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  load(s);
  SymbolAddressMap names;
  if (settings.trace != nullptr) addrmap_build(&names, settings.labels);
  std::string line;
  M6510& cpu = s.cpu;
  const std::uint64_t limit =
      settings.limit == 0 ? std::numeric_limits<std::uint64_t>::max() : settings.limit;
  for (;;) {
    if (cpu.cycles >= limit) return limit_stop(s);
    const bool tracing = settings.trace != nullptr && !cpu.jammed;
    if (tracing) trace_before(s, &names, &line);
    cpu.cycle_limit = tracing ? 0 : limit - cpu.cycles;
    const std::uint64_t before = cpu.cycles;
    const M6510Stop stop = m6510_run(cpu);
    if (tracing && (stop != M6510_STOP_JAM || cpu.cycles != before)) trace_after(s, &line);
    switch (stop) {
      case M6510_STOP_JAM: {
        if (const ServiceRow* row = service_at(s, cpu.pc)) {
          if (row->serve(s) == Served::ended) return finish(s);
          return_from_call(s);
          continue;
        }
        const int status = jam_stop(s);
        if (status < 0) return finish(s);
        flush_out(s);
        return status;
      }
      case M6510_STOP_WATCH:
        if (cpu.watch_hit_address == kDebugExit) {
          s.status = peek(s, kDebugExit);
          return finish(s);
        }
        if (!is_c64(s) && !s.counters_decided) {
          if (cpu.watch_hit_address != kCounterLatch && cpu.watch_hit_address != kCounterSelect) {
            decide_counters(s);
            continue;
          }
          decide_counters(s);
          if (!cpu.watching) continue;
        }
        if (cpu.watch_hit_address == kCounterLatch) latch_counters(s);
        show_counter(s);
        continue;
      case M6510_STOP_RETURN:
        s.status = cpu.a;
        return finish(s);
      case M6510_STOP_TRAP:
        if (settings.limit != 0) {
          cpu.cycles = limit;
          return limit_stop(s);
        }
        flush_out(s);
        return stop_message(RUN_STATUS_TRAP, "the program jumps to itself at $%04X for ever",
                            cpu.pc);
      case M6510_STOP_LIMIT:
        // The instruction that reaches sim65's exit is not counted.
        if (const ServiceRow* row = service_at(s, cpu.pc);
            row != nullptr && row->address == kPvExit) {
          if (cpu.cycles - exit_transfer(s) < limit) {
            row->serve(s);
            return finish(s);
          }
        }
        if (cpu.cycles >= limit) return limit_stop(s);
        continue;  // one traced instruction
      default:
        continue;
    }
  }
}

void run_petscii(std::uint8_t code, std::string* out) {
  if (code == 13) {
    *out += '\n';
  } else if (code >= 0x41 && code <= 0x5A) {
    *out += static_cast<char>(code + 0x20);
  } else if ((code >= 0xC1 && code <= 0xDA) || (code >= 0x61 && code <= 0x7A)) {
    *out += static_cast<char>((code & 0x1F) + 0x40);
  } else if (code == 0x5C) {
    *out += "\xC2\xA3";  // pound
  } else if (code == 0x5E) {
    *out += "\xE2\x86\x91";  // up arrow
  } else if (code == 0x5F) {
    *out += "\xE2\x86\x90";  // left arrow
  } else if (code >= 0x20 && code <= 0x40) {
    *out += static_cast<char>(code);
  } else if (code == 0x5B || code == 0x5D) {
    *out += static_cast<char>(code);
  } else if (code == 0xA0) {
    *out += ' ';  // shifted space
  }
}

std::uint8_t run_topetscii(std::uint8_t byte) {
  if (byte == '\n') return 13;
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 0x20);
  if (byte >= 'A' && byte <= 'Z') return static_cast<std::uint8_t>(byte + 0x80);
  return byte;
}
