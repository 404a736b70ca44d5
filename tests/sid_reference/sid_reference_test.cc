// The monitor's tunes against an independent player engine (sid_player, on
// libsidplayfp). The engine gives no call boundaries, only the registers as
// last written at the end of each PAL frame; the monitor's `sid log` gives
// every write. So the check is on the sequence of distinct states of the
// registers the tune writes: the engine's frame-end states, duplicates
// collapsed, must appear in order among the states the monitor's writes
// pass through. A state the monitor never reaches, or reaches out of order,
// fails the check; the phase of the frames and the engine's own start-up
// writes do not.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/run_process.h"
#include "../support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTunes = fs::path(REDOD_SOURCE_DIR) / "monitor/testdata";
using State = std::array<std::uint8_t, 25>;

struct Reference {
  const char* tune;
  std::vector<int> registers;  // the ones the tune writes, by offset from $D400
  int frames;
};

// clang-format off
const Reference kTunesChecked[] = {
  {"tune.sid",     {0x01, 0x18},                   12},  // play address, vertical blank
  {"voices.sid",   {0x01, 0x05, 0x08, 0x0B, 0x18}, 12},  // through $FFFE, ends in RTI
  {"raster.sid",   {0x00, 0x01},                   12},  // the raster IRQ, $D019 tested
  {"ciatimer.sid", {0x00},                         12},  // RSID main program, CIA 1's IRQ
  {"digi.sid",     {0x18},                         12},  // RSID main program, CIA 2's NMI
};
// clang-format on

void PrintTo(const Reference& r, std::ostream* os) { *os << r.tune; }

std::vector<State> project(const std::vector<State>& states, const std::vector<int>& registers) {
  std::vector<State> out;
  for (const State& s : states) {
    State p{};
    for (int r : registers) p[static_cast<std::size_t>(r)] = s[static_cast<std::size_t>(r)];
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  return out;
}

// Where `want` stops being a subsequence of `have`: the index of its first
// state that cannot be matched, or -1 when all are.
int first_unmatched(const std::vector<State>& want, const std::vector<State>& have) {
  std::size_t h = 0;
  for (std::size_t w = 0; w < want.size(); ++w) {
    while (h < have.size() && have[h] != want[w]) ++h;
    if (h == have.size()) return static_cast<int>(w);
  }
  return -1;
}

// The engine's frame-end states: 25 hex bytes after the frame number.
std::vector<State> engine_states(const std::string& text) {
  std::vector<State> states;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    for (char& c : line)
      if (c == '|') c = ' ';
    std::istringstream fields(line);
    unsigned frame = 0;
    fields >> frame;
    State s{};
    for (auto& r : s) {
      unsigned v = 0;
      fields >> std::hex >> v;
      r = static_cast<std::uint8_t>(v);
    }
    states.push_back(s);
  }
  return states;
}

// The monitor's states: the registers after init (`mem D400 D418`), then one
// state after each logged write ("CYCLE ADDR VALUE").
std::vector<State> monitor_states(const std::string& mem, const std::string& log) {
  State s{};
  std::istringstream rows(mem);
  std::string row;
  std::size_t at = 0;
  while (std::getline(rows, row) && at < s.size()) {
    std::istringstream fields(row.substr(0, 4 + 2 + 16 * 3));
    std::string address;
    fields >> address;
    unsigned v = 0;
    while (at < s.size() && fields >> std::hex >> v) s[at++] = static_cast<std::uint8_t>(v);
  }
  std::vector<State> states = {s};
  std::istringstream writes(log);
  unsigned long long cycle = 0;
  unsigned address = 0, value = 0;
  while (writes >> std::dec >> cycle >> std::hex >> address >> value) {
    if (address >= 0xD400 && address <= 0xD418)
      s[address - 0xD400] = static_cast<std::uint8_t>(value);
    states.push_back(s);
  }
  return states;
}

struct Runs {
  std::vector<State> engine;
  std::vector<State> monitor;
};

Runs run_both(const Reference& r) {
  TempDir dir;
  fs::copy_file(kTunes / r.tune, dir.path() / r.tune);
  const ProcessResult engine =
      run_process({SID_PLAYER_BINARY, (dir.path() / r.tune).string(), std::to_string(r.frames)});
  EXPECT_EQ(engine.status, 0) << engine.err;
  // A few frames more than the engine's: its first call may come a frame
  // earlier than the monitor's.
  ProcessOptions options;
  options.cwd = dir.path().string();
  const ProcessResult monitor = run_process(
      {REDOD_MON_BINARY, "--no-config", "-q", "-c", std::string("load ") + r.tune, "-c", "sid init",
       "-c", "mem D400 D418", "-c", "sid log " + std::to_string(r.frames + 3) + " log.txt"},
      options);
  EXPECT_EQ(monitor.status, 0) << monitor.err;
  std::string log;
  if (std::FILE* f = std::fopen((dir.path() / "log.txt").c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) log.append(buffer, n);
    std::fclose(f);
  }
  // The mem lines follow the init's three report lines.
  std::istringstream out(monitor.out);
  std::string line, mem;
  for (int i = 0; std::getline(out, line); ++i)
    if (i >= 3 && line.starts_with("D4")) mem += line + "\n";
  return {engine_states(engine.out), monitor_states(mem, log)};
}

class SidReference : public testing::TestWithParam<Reference> {};

TEST_P(SidReference, EngineStatesAppearInOrderAmongTheMonitors) {
  const Reference& r = GetParam();
  const Runs runs = run_both(r);
  const std::vector<State> want = project(runs.engine, r.registers);
  const std::vector<State> have = project(runs.monitor, r.registers);
  ASSERT_GE(want.size(), 3u) << "the tune must change its registers in the frames checked";
  EXPECT_EQ(first_unmatched(want, have), -1);
}

INSTANTIATE_TEST_SUITE_P(Tunes, SidReference, testing::ValuesIn(kTunesChecked),
                         [](const testing::TestParamInfo<Reference>& info) {
                           std::string name = info.param.tune;
                           return name.substr(0, name.find('.'));
                         });

// The check fails when one register of the monitor's comes out wrong.
TEST(SidReferenceCheck, FailsOnAWrongRegister) {
  const Reference& r = kTunesChecked[1];
  Runs runs = run_both(r);
  for (State& s : runs.monitor)
    if (s[0x08] == 0x44) s[0x08] = 0x45;  // voice 2's frequency in its second step
  EXPECT_NE(first_unmatched(project(runs.engine, r.registers), project(runs.monitor, r.registers)),
            -1);
}

}  // namespace
