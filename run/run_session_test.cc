/*
 * Checks the two character translations of the runner in opposite directions, each from a table of
 * literal bytes. Output bytes must give exact UTF-8 text, or nothing for controls and graphics.
 * Input bytes must give exact PETSCII, and lower-case letters must also survive the way back
 * through run_petscii.
 */
#include "run_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PetsciiCase {
  std::uint8_t code;
  const char* shown;
};

// clang-format off
const PetsciiCase kShown[] = {
  {0x41, "a"}, {0x5A, "z"}, {0xC1, "A"}, {0xDA, "Z"}, {0x61, "A"}, {0x7A, "Z"},
  {0x30, "0"}, {0x39, "9"}, {0x20, " "}, {0x21, "!"}, {0x40, "@"}, {0x3F, "?"},
  {0x5B, "["}, {0x5D, "]"}, {0x5C, "\xC2\xA3"}, {0x5E, "\xE2\x86\x91"}, {0x5F, "\xE2\x86\x90"},
  {0x0D, "\n"}, {0xA0, " "},
  // control codes and graphics give nothing
  {0x05, ""}, {0x0E, ""}, {0x8E, ""}, {0x93, ""}, {0x12, ""}, {0x92, ""}, {0x1C, ""},
  {0x60, ""}, {0x7B, ""}, {0xA6, ""}, {0xC0, ""}, {0xDB, ""}, {0xFF, ""}, {0x00, ""},
};
// clang-format on

TEST(RunSession, PetsciiAsTheLowerCaseSetShowsIt) {
  for (const PetsciiCase& c : kShown) {
    SCOPED_TRACE(static_cast<int>(c.code));
    // Fresh for each case, since run_petscii appends to the string.
    std::string out;
    run_petscii(c.code, &out);
    EXPECT_EQ(out, c.shown);
  }
}

TEST(RunSession, InputBytesBecomePetscii) {
  const struct {
    std::uint8_t in, petscii;
  } cases[] = {{'\n', 13},  {'a', 0x41}, {'z', 0x5A},  {'A', 0xC1},
               {'Z', 0xDA}, {'1', '1'},  {'\r', '\r'}, {0xFF, 0xFF}};
  for (const auto& c : cases) {
    // The cast makes a failure print the byte's number, not a raw character.
    EXPECT_EQ(run_topetscii(c.in), c.petscii) << static_cast<int>(c.in);
    std::string round;
    if (c.in >= 'a' && c.in <= 'z') {
      run_petscii(run_topetscii(c.in), &round);
      EXPECT_EQ(round, std::string(1, static_cast<char>(c.in)));
    }
  }
}

}  // namespace
