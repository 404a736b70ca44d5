// Round trips through the monitor's source output: random memory, with no
// symbols or with a table of valid labels of the dialect inside the range,
// written by `src` and assembled again by redod-asm, gives the same bytes.
// The labels stand where instructions start: `src` writes no line for a label
// inside an instruction's bytes, though operands still name it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "redod/isa/instruction_tables.h"
#include "redod/isa/mnemonic_index.h"
#include "tests/asm_reference/assemblers.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

struct RoundTrip {
  std::uint32_t seed;
  unsigned start, end;  // the range written, inclusive
  int labels;           // how many labels the table holds
};

const std::vector<RoundTrip> kRoundTrips = {
    {1, 0x0000, 0xffff, 0},   {2, 0x0000, 0xffff, 0},   {3, 0x1000, 0x1fff, 0},
    {4, 0x1000, 0x1fff, 40},  {5, 0x0000, 0xffff, 300}, {6, 0x0801, 0x9fff, 600},
    {7, 0xc000, 0xffff, 100}, {8, 0x0000, 0x00ff, 20},
};

// A label of the dialect: a letter, then letters, digits and '_', at most 33
// characters, neither a mnemonic nor a register letter in any case.
std::string label_name(std::mt19937& rng) {
  static const std::string first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string rest = first + "0123456789_";
  for (;;) {
    std::string name(1, first[rng() % first.size()]);
    const std::size_t length = 1 + rng() % 33;
    while (name.size() < length) name += rest[rng() % rest.size()];
    if (name.size() == 1 && std::string("aAxXyY").find(name) != std::string::npos) continue;
    if (isa_findmnemonic(name.c_str()) != nullptr) continue;
    return name;
  }
}

TEST(AsmRoundTrip, TheMonitorsSourceRebuildsTheSameBytes) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 rng(c.seed);
    std::string memory(c.end - c.start + 1, '\0');
    for (char& byte : memory) byte = static_cast<char>(rng());
    // No instruction runs past the end of the range.
    for (std::size_t i = memory.size() - 3; i < memory.size(); ++i) memory[i] = '\xea';
    std::vector<unsigned> starts;
    for (std::size_t at = 0; at < memory.size();
         at += myOpcodes[static_cast<std::uint8_t>(memory[at])].length)
      starts.push_back(c.start + static_cast<unsigned>(at));
    std::string table;
    std::set<std::string> names;
    std::set<unsigned> addresses;
    while (static_cast<int>(names.size()) < c.labels) {
      const std::string name = label_name(rng);
      const unsigned address = starts[rng() % starts.size()];
      if (names.count(name) || addresses.count(address)) continue;
      names.insert(name);
      addresses.insert(address);
      char line[64];
      std::snprintf(line, sizeof line, "al C:%04X .", address);
      table += line + name + "\n";
    }
    TempDir dir;
    dir.write("memory.bin", memory);
    dir.write("labels.lbl", table);
    char range[32], load[32];
    std::snprintf(range, sizeof range, "src memory.s %X %X", c.start, c.end);
    std::snprintf(load, sizeof load, "bload memory.bin %X", c.start);
    ProcessOptions options;
    options.cwd = dir.path().string();
    const ProcessResult mon = run_process(
        {REDOD_MON_BINARY, "--no-config", "-q", "-l", "labels.lbl", "-c", load, "-c", range},
        options);
    ASSERT_EQ(mon.status, 0) << mon.err;
    const Assembly a = run_redod_asm(dir, "memory.s", true);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_TRUE(a.bytes == memory) << "first rows of redod-asm's bytes:\n" << hex_dump(a.bytes);
  }
}

}  // namespace
