// Characters as bytes, raw and as PETSCII codes.
#include "asm_petscii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string text;
  bool petscii;
  int result;
  unsigned byte;
  std::size_t next;  // where the next character starts
};

TEST(AsmPetscii, OneCharacterAtATime) {
  const Case cases[] = {
      {"a", false, 0, 0x61, 1},
      {"\xc3\xa9", false, 0, 0xC3, 1},  // raw: the source byte alone
      {"a", true, 0, 0x41, 1},
      {"A", true, 0, 0xC1, 1},
      {"@", true, 0, 0x40, 1},
      {"5", true, 0, 0x35, 1},
      {"[", true, 0, 0x5B, 1},
      {"\xc2\xa3", true, 0, 0x5C, 2},      // the pound sign
      {"\xcf\x80", true, 0, 0xFF, 2},      // pi
      {"\xe2\x86\x91", true, 0, 0x5E, 3},  // the up arrow
      {"\xa3", true, 0, 0x5C, 1},          // no UTF-8: the Latin-1 pound sign
      {"~", true, -1, 0, 1},
      {"\xc3\xa9", true, -1, 0, 2},  // e acute has no code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t pos = 0;
    std::uint8_t byte = 0;
    EXPECT_EQ(asm_charbyte(c.text, pos, c.petscii, &byte), c.result);
    if (c.result == 0) {
      EXPECT_EQ(byte, c.byte);
    }
    EXPECT_EQ(pos, c.next);
  }
}

}  // namespace
