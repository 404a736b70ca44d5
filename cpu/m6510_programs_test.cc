// Whole programs, assembled with 64tass from the sources in cpu/testdata:
// each checks one instruction group itself and must end in its success trap
// after exactly the cycles cpu/testdata/programs.txt gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "m6510.h"
#include "m6510_test.h"

namespace {

const std::string kTestdata = std::string(REDOD_SOURCE_DIR) + "/cpu/testdata/";

struct Program {
  std::string file;
  std::uint16_t load, start, success, fail;
  std::uint64_t cycles;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.file; }

std::vector<Program> read_programs() {
  std::vector<Program> programs;
  std::ifstream table(kTestdata + "programs.txt");
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Program p{};
    fields >> p.file >> std::hex >> p.load >> p.start >> p.success >> p.fail >> std::dec >>
        p.cycles;
    if (fields) programs.push_back(p);
  }
  return programs;
}

TEST(M6510Programs, TableListsEveryProgram) { EXPECT_EQ(read_programs().size(), 4u); }

class M6510Program : public C64Test, public ::testing::WithParamInterface<Program> {};

TEST_P(M6510Program, EndsInItsSuccessTrap) {
  const Program& p = GetParam();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen((kTestdata + p.file).c_str(), "rb"), std::fclose);
  ASSERT_NE(file, nullptr) << p.file;
  std::uint32_t at = p.load;
  for (int byte; (byte = std::fgetc(file.get())) != EOF;) simulator_writebyte(at++, byte);
  ASSERT_GT(at, p.load);

  // The state the monitor starts with: a reset after power-on, cycles at 0.
  m6510_reset(cpu);
  cpu.cycles = 0;
  cpu.pc = p.start;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
  EXPECT_NE(cpu.pc, p.fail) << "check " << int{peek(0x0002)} << " failed";
  EXPECT_EQ(cpu.pc, p.success);
  EXPECT_EQ(cpu.cycles, p.cycles);
}

INSTANTIATE_TEST_SUITE_P(Testdata, M6510Program, ::testing::ValuesIn(read_programs()),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
