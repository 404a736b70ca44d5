// redod-mon's front end on arbitrary command lines, configurations and
// scripts: the program's own main (monitor/main.cc, built into this target as
// redod_mon_main) run in a folder of the target's own, holding a copy of the
// program's name, a qv.ini beside it and a configuration to name with
// --config, both taken from the input, the script (also the standard input)
// and a few files the configuration's [symbols] and [roms] sections and the
// commands may name.
//
// Input: texts separated by a line "---": the arguments, one a line; the
// configuration (written as qv.ini and as named.ini); the script (written as
// script.mon, and the standard input). Arguments and script lines holding
// '/' are dropped, which keeps every file inside the folder, and so are those
// that could make one command cover gigabytes on a 32-bit machine or run
// long (a run of more than four hexadecimal digits, '*' or '<'); the cycle
// limit is kept small ("--max-cycles" given first, later ones dropped).
//
// Checked: the program returns 0, 1 or 2, or ends through the exit function
// with -1 (a fatal problem of the configuration), and never otherwise.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../symbols/symbol_store.h"
#include "../target/memory_simulator.h"
#include "fuzz_support.h"

int redod_mon_main(int argc, char** argv);

namespace {

constexpr std::string_view kSeparator = "\n---\n";

std::vector<std::string_view> parts_of(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(kSeparator, from);
    if (at == std::string_view::npos || parts.size() == 2) {
      parts.push_back(text.substr(from));
      return parts;
    }
    parts.push_back(text.substr(from, at - from));
    from = at + kSeparator.size();
  }
}

bool kept(std::string_view text) {
  return text.find('/') == std::string_view::npos && text != "--max-cycles" &&
         !fuzz_large_numbers(text);
}

// The lines of `text` that are kept, each with its line end.
std::string kept_lines(std::string_view text) {
  std::string lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(from, end - from);
    if (kept(line)) lines += line;
    from = end;
  }
  return lines;
}

void write_text(const std::string& path, std::string_view text) {
  fuzz_write_file(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The folder, with the files a configuration or a command may name.
const std::string& folder() {
  static const std::string path = [] {
    const std::string dir = fuzz_scratch_path("frontend");
    mkdir(dir.c_str(), 0700);
    write_text(dir + "/demo.lbl", "al C:0801 .start\nal C:00fb .ptr\n");
    write_text(dir + "/kernal.map",
               "#\r\n0x0000ffd2=chrout\r\n0x0000d000l0x0000d02e\r\n0xffffffff\r\n");
    write_text(dir + "/sym.ini", "[labels]\nnum=1\nn0=0,0x0801,basic,\n");
    write_text(dir + "/kernal.rom", std::string(64, '\xEA'));
    write_text(dir + "/demo.prg", std::string_view("\x01\x08\xA9\x00\x60", 5));
    return dir;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  if (size > 4096) return 0;
  const std::string& dir = folder();
  const std::vector<std::string_view> parts =
      parts_of(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view config = parts.size() > 1 ? parts[1] : std::string_view();
  write_text(dir + "/qv.ini", config);
  write_text(dir + "/named.ini", config);
  write_text(dir + "/script.mon", kept_lines(parts.size() > 2 ? parts[2] : std::string_view()));
  if (std::freopen((dir + "/script.mon").c_str(), "r", stdin) == nullptr) return 0;

  std::vector<std::string> args = {dir + "/redod-mon", "--max-cycles", "10000"};
  const std::string_view words = parts[0];
  for (std::size_t from = 0; from <= words.size();) {
    std::size_t end = words.find('\n', from);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view word = words.substr(from, end - from);
    if (kept(word)) args.emplace_back(word);
    from = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  char previous[4096];
  if (getcwd(previous, sizeof previous) == nullptr || chdir(dir.c_str()) != 0) return 0;
  int status = 0;
  try {
    status = redod_mon_main(static_cast<int>(args.size()), argv.data());
  } catch (const FuzzExit& exit) {
    status = exit.status == -1 ? 255 : 256;
    // A fatal end leaves what the process would have left at its exit.
    symbols_releasefile(core_symboltable);
    core_symboltable = nullptr;
    simulator_deinit();
    INI_Init(IniFile, "");
  }
  if (chdir(previous) != 0) __builtin_trap();
  FUZZ_CHECK(status == 0 || status == 1 || status == 2 || status == 255);
  return 0;
}
