// Arbitrary bytes as a monitor script, starting on a c64, with a few files
// to load in a folder of the target's own (inside the scratch directory, so
// that nothing a script writes reaches the files of the run around it).
// Every command that is refused must leave memory, the symbol table, the
// processor (registers, breakpoints, cycle limit) and the folder's files
// (names, contents' identities, sizes and times) as they were.
//
// `machine` lines run too, on every machine. Once a 32-bit machine is set up
// a single command could cover gigabytes, so there lines holding a run of
// more than four hexadecimal digits or an operator that makes large numbers
// ('*' or '<') are dropped. Lines holding '/' are dropped on every machine,
// which keeps every file the script writes inside the folder. The processor
// runs at most kMaxCycles cycles a go (a larger limit is cut back after the
// command that set it), step (and z) lines with counts of five digits or
// more are dropped, and so are next (and n) and sid lines (whose every JSR or
// frame is a run) with counts of three digits, so that no input runs for
// seconds. Lines of playback (pb) and log are dropped (see dropped()).
// fuzz/monitor_script_fuzz.dict holds the command names, short
// names, keywords and expression operators. Of the
// lines whose numbers span more than 1 KiB only the first of an input runs,
// which keeps the target at hundreds of inputs a second.
//
// A line "#fault KIND N" (KIND one of open, read, write, flush, close,
// rename) is not a command: it makes the Nth such I/O call from then on fail
// (platform/faults.h), so that scripts also meet full disks and failing
// reads. A command that fails through the fault may have moved bytes into
// memory, but must still leave the files as they were.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "../cpu/m6510.h"
#include "../frontend/settings.h"
#include "../monitor/monitor.h"
#include "../platform/faults.h"
#include "../target/memory_simulator.h"
#include "fuzz_support.h"

namespace {

constexpr std::uint64_t kMaxCycles = 100000;

void put(const char* name, std::string_view content) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

// The folder's files as a refused command must leave them: every name
// (fresh files of a replacement included) with its inode, size and time.
std::string folder_state() {
  std::map<std::string, std::string> files;
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder)) {
      const std::string_view name = entry->d_name;
      struct stat info {};
      // The folder's own time changes with every fresh file made and removed.
      if (name == "." || name == ".." || lstat(entry->d_name, &info) != 0) continue;
      files[entry->d_name] = std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) +
                             ":" + std::to_string(info.st_mtim.tv_sec) + "." +
                             std::to_string(info.st_mtim.tv_nsec);
    }
    closedir(folder);
  }
  std::string text;
  for (const auto& [name, identity] : files) text += name + "=" + identity + "\n";
  return text;
}

// The target's folder, made the first time.
const std::string& folder_path() {
  static const std::string folder = [] {
    std::string path = fuzz_scratch_path("monitor");
    mkdir(path.c_str(), 0700);
    return path;
  }();
  return folder;
}

// How many times the kernel has reported a change in the folder: a file made,
// written, truncated, given other times or rights, renamed or removed.
// Reading the folder's state takes a call for each file, so it is read again
// only when this count moved since it was last read. Where the folder cannot
// be watched, every call counts one more, and every check reads the folder.
std::uint64_t folder_changes() {
  static const int watch = [] {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    constexpr std::uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                      IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                      IN_MOVE_SELF;
    if (fd >= 0 && inotify_add_watch(fd, folder_path().c_str(), kEvents) < 0) {
      close(fd);
      return -1;
    }
    return fd;
  }();
  static std::uint64_t changes = 0;
  if (watch < 0) return ++changes;
  alignas(inotify_event) char events[4096];
  bool reported = false;
  while (read(watch, events, sizeof events) > 0) reported = true;
  if (reported) ++changes;
  return changes;
}

// The folder's state as read when folder_changes() gave `changes`.
struct FolderSnapshot {
  std::string state;
  std::uint64_t changes = 0;
};

// Reads the state again when the kernel reported a change since `snapshot`
// was taken (or it never was).
void refresh(FolderSnapshot& snapshot) {
  const std::uint64_t changes = folder_changes();
  if (!snapshot.state.empty() && changes == snapshot.changes) return;
  snapshot.changes = changes;
  snapshot.state = folder_state();
}

// The files a script may name, written anew for every input into the
// target's folder, once everything else there has been removed; the folder
// is the working directory until the input is done (libFuzzer's own paths
// count from the directory it was started in). Gives the folder's state.
const FolderSnapshot& write_files() {
  if (chdir(folder_path().c_str()) != 0) __builtin_trap();
  // The folder as the last writing left it: an input that changed nothing
  // there needs nothing written for the next one.
  static FolderSnapshot written;
  if (!written.state.empty() && folder_changes() == written.changes) return written;
  if (DIR* folder = opendir(".")) {
    while (const dirent* entry = readdir(folder))
      if (entry->d_name[0] != '.' || entry->d_name[1] == 'r') unlink(entry->d_name);
    closedir(folder);
  }
  put("demo.prg", std::string_view("\x01\x08\xA9\x00\x85\xFB\x4C\x0D\x08\x02\x60", 11));
  put("demo.lbl", "al C:0801 .start\nal C:00fb .ptr\njunk\nal 080D .loop:inner\n");
  std::string sid(0x7C, '\0');
  sid.replace(0, 4, "PSID");
  sid[5] = 2;
  sid[7] = 0x7C;
  sid[10] = 0x10;
  sid[12] = 0x10;
  sid[13] = 0x03;
  put("tune.sid", sid + std::string("\x00\x10\x60\xEE\x20\xD0\x60", 7));
  put("c64.ini",
      "[labels]\nnum=1\nn0=0,0x0801,basic,\n[registers]\nnum=1\nn0=0,0xd020,border,x\n"
      "[datazones]\nnum=1\nn0=0,0x0400,0x07e7,screen,s\n[syscalls]\n");
  put("broken.ini", "[labels]\nnum=1\nn0=0,0x0801,lost,\n");
  put("kernal.map", "#\r\n0x0000ffd2=chrout\r\n0x0000d000l0x0000d02e\r\n0xffffffff\r\n");
  put("cut.map", "#\r\n0x00000801=cut");
  written.state.clear();
  refresh(written);
  return written;
}

// A "#fault KIND N" line: arms the fault and gives true.
bool fault_line(std::string_view line) {
  if (!line.starts_with("#fault ")) return false;
  constexpr std::pair<std::string_view, PlatformIo> kinds[] = {
      {"open", PlatformIo::open},   {"read", PlatformIo::read},   {"write", PlatformIo::write},
      {"flush", PlatformIo::flush}, {"close", PlatformIo::close}, {"rename", PlatformIo::rename}};
  line.remove_prefix(7);
  for (const auto& [name, kind] : kinds) {
    if (!line.starts_with(name)) continue;
    long nth = 0;
    for (char c : line.substr(name.size()))
      if (c >= '0' && c <= '9' && nth < 1000) nth = nth * 10 + (c - '0');
    platform_fault_arm(kind, nth, nth % 2 == 0 ? ENOSPC : EIO);
  }
  return true;
}

std::size_t count_records(const SymbolFile* file) {
  std::size_t count = 0;
  for (const Symbol* s = file->symbols; s != nullptr; s = s->prev) ++count;
  for (const DataZone* z = file->zones; z != nullptr; z = z->prev) ++count;
  return count;
}

// The c64's 64 KiB as the simulator holds them; nothing on the other
// machines, whose memory is too large to compare after every command.
std::string_view memory() {
  if (machine_id != MACHINE_C64) return {};
  return std::string_view(reinterpret_cast<const char*>(c64_memory[0]), C64_MAINSIZE);
}

// The span of the hexadecimal numbers of `line`: the largest less the
// smallest, a bound of the range a command of it covers.
std::uint32_t number_span(std::string_view line) {
  std::uint32_t low = 0xFFFFFFFF, high = 0, value = 0;
  std::size_t digits = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    const char c = i < line.size() ? static_cast<char>(line[i] | 0x20) : ' ';
    const bool decimal = c >= '0' && c <= '9';
    if (decimal || (c >= 'a' && c <= 'f')) {
      value = value << 4 | static_cast<std::uint32_t>(decimal ? c - '0' : c - 'a' + 10);
      ++digits;
      continue;
    }
    if (digits > 0) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
    value = 0;
    digits = 0;
  }
  return high >= low ? high - low : 0;
}

bool dropped(std::string_view line, bool& wide_kept) {
  if (line.find('/') != std::string_view::npos) return true;
  if (machine_id != MACHINE_C64 && fuzz_large_numbers(line)) return true;
  // One command a script over more than 1 KiB: listing, searching or writing
  // all of memory takes milliseconds, and a script of such lines would run
  // the target at a few inputs a second.
  if (number_span(line) > 0x400) {
    if (wide_kept) return true;
    wide_kept = true;
  }
  const std::size_t first = line.find_first_not_of(" \t\v\f\"");
  if (first == std::string_view::npos) return false;
  std::string word;
  for (std::size_t i = first; i < line.size() && word.size() < 8; ++i)
    word += static_cast<char>(line[i] | 0x20);
  // A playback's file holds commands whose own effects stay when a later
  // one refuses it, and a log grows with every error: neither keeps a
  // refused command's files and memory as they were.
  if (word.starts_with("pb") || word.starts_with("playback") || word.starts_with("log"))
    return true;
  std::size_t most = 0;  // the digits of a count that make the line too long to run
  const bool short_step = word.starts_with("z ") || word.starts_with("z\t");
  const bool short_next = word.starts_with("n ") || word.starts_with("n\t");
  if (word.starts_with("step") || short_step) {
    most = 5;
  } else if (word.starts_with("next") || short_next || word.starts_with("sid")) {
    most = 3;
  } else {
    return false;
  }
  std::size_t digits = 0;
  for (char c : line) {
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits == most) return true;
  }
  return false;
}

// What a refused command must leave as it was of the processor.
struct Processor {
  std::uint8_t breakpoints[M6510_BREAKBYTES];
  std::uint64_t values[9];

  bool operator==(const Processor& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};

void take_processor(const M6510& cpu, Processor& into) {
  std::memcpy(into.breakpoints, cpu.breakpoints, sizeof into.breakpoints);
  const std::uint64_t values[] = {cpu.a,  cpu.x,      cpu.y,      cpu.sp,         cpu.p,
                                  cpu.pc, cpu.cycles, cpu.jammed, cpu.cycle_limit};
  static_assert(sizeof values == sizeof into.values);
  std::memcpy(into.values, values, sizeof values);
}

bool processor_is(const M6510& cpu, const Processor& before) {
  static Processor now;
  take_processor(cpu, now);
  return now == before;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  if (size > 4096) return 0;
  const int started_in = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (started_in < 0) __builtin_trap();
  FolderSnapshot files = write_files();
  platform_fault_disarm();
  static std::FILE* sink = std::fopen("/dev/null", "w");
  MonitorState state;
  state.out = sink;
  state.err = sink;
  MonitorSetup setup;
  setup.config = MonitorConfig::none;
  setup.max_cycles = kMaxCycles;
  if (monitor_start(state, setup, "") != 0) __builtin_trap();
  state.where = "fuzz";

  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  bool wide_kept = false;
  bool stale = true;
  // Kept from input to input, so that its 64 KiB are not allocated afresh.
  static std::string before;
  static Processor registers;
  std::size_t records = 0;
  while (at <= script.size()) {
    std::size_t end = script.find_first_of("\n\r", at);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view line = script.substr(at, end - at);
    at = end + 1;
    ++state.line;
    if (fault_line(line) || dropped(line, wide_kept)) continue;
    // What a refused command must leave; it stays known until a command
    // succeeds, since a refused one changes none of it.
    if (stale) {
      before.assign(memory());
      records = count_records(state.symbols);
      take_processor(*state.cpu, registers);
      stale = false;
    }
    refresh(files);
    const bool fired = platform_fault_fired();
    const int result = monitor_command(state, line);
    if (result == MONITOR_QUIT) break;
    // A read that failed half-way leaves in memory what arrived.
    const bool faulted = platform_fault_fired() && !fired;
    if (result == MONITOR_ERROR) {
      if ((!faulted && memory() != before) || count_records(state.symbols) != records ||
          !processor_is(*state.cpu, registers) ||
          (folder_changes() != files.changes && folder_state() != files.state))
        __builtin_trap();
      if (faulted) stale = true;
    } else {
      stale = true;
    }
    if (state.cpu->cycle_limit > kMaxCycles) {
      state.cpu->cycle_limit = kMaxCycles;
      stale = true;
    }
  }
  monitor_stop(state);
  platform_fault_disarm();
  if (fchdir(started_in) != 0) __builtin_trap();
  close(started_in);
  return 0;
}
