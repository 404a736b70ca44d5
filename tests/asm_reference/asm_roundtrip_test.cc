// Round trips through the monitor's source output: random memory, with no
// symbols or with a table of valid labels of the dialect inside the range,
// written by `src` and assembled again by redod-asm, gives the same bytes.
// The labels stand at any address of the range: where an instruction starts,
// inside an instruction or a .BYTE line, in zero page; the range's end may cut
// an instruction.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../../asm/asm_instruction.h"
#include "../support/run_process.h"
#include "../support/temp_dir.h"
#include "assemblers.h"

namespace {

struct RoundTrip {
  std::uint32_t seed;
  unsigned start, end;  // the range written, inclusive
  int labels;           // how many labels the table holds
  std::string tail;     // the range's last bytes; random ones before them
};

// Three nops bring the walk of the instructions onto the jsr, which the end
// of the range then cuts after one or two bytes.
const std::string kCutAfterOne = "\xea\xea\xea\x20";
const std::string kCutAfterTwo = "\xea\xea\xea\x20\x34";

const std::vector<RoundTrip> kRoundTrips = {
    {1, 0x0000, 0xffff, 0, ""},
    {2, 0x0000, 0xffff, 0, kCutAfterOne},
    {3, 0x1000, 0x1fff, 0, kCutAfterTwo},
    {4, 0x1000, 0x1fff, 40, ""},
    {5, 0x0000, 0xffff, 300, kCutAfterTwo},
    {6, 0x0801, 0x9fff, 600, ""},
    {7, 0xc000, 0xffff, 100, kCutAfterOne},
    {8, 0x0000, 0x00ff, 20, ""},
    {9, 0x0000, 0x00ff, 120, kCutAfterOne},  // zero page, named before and after
    {10, 0x00c0, 0x01bf, 256, ""},           // every address named
};

// A label of the dialect: a letter, then letters, digits and '_', at most 33
// characters, neither a mnemonic (the reference's other names included) nor a
// register letter in any case.
std::string label_name(std::mt19937& rng) {
  static const std::string first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string rest = first + "0123456789_";
  for (;;) {
    std::string name(1, first[rng() % first.size()]);
    const std::size_t length = 1 + rng() % 33;
    while (name.size() < length) name += rest[rng() % rest.size()];
    if (name.size() == 1 && std::string("aAxXyY").find(name) != std::string::npos) continue;
    AsmMnemonic mnemonic;
    if (asm_findmnemonic(name, &mnemonic)) continue;
    return name;
  }
}

TEST(AsmRoundTrip, TheMonitorsSourceRebuildsTheSameBytes) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 rng(c.seed);
    std::string memory(c.end - c.start + 1, '\0');
    for (char& byte : memory) byte = static_cast<char>(rng());
    memory.replace(memory.size() - c.tail.size(), c.tail.size(), c.tail);
    std::string table;
    std::set<std::string> names;
    std::set<unsigned> addresses;
    while (static_cast<int>(names.size()) < c.labels) {
      const std::string name = label_name(rng);
      const unsigned address = c.start + static_cast<unsigned>(rng() % memory.size());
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
