// A source cut short while the assembler holds it: the assembly goes on over
// zeros instead of ending the process by SIGBUS, and the file is named as
// one that shrank, so that no output is made of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../asm/asm_assemble.h"
#include "../../asm/asm_reader.h"
#include "../support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ShrinkingFile, ASourceCutWhileItIsAssembledIsNamed) {
  TempDir dir;
  std::string text = " *= $1000\n";
  while (text.size() < (256u << 10)) text += "; a comment that makes the source large\n nop\n";
  dir.write("big.s", text);
  AsmState state;
  std::string problem;
  ASSERT_EQ(asm_readfile(state, dir.file("big.s"), "big.s", true, &problem), 0) << problem;
  EXPECT_EQ(asm_fileshrank(state), nullptr);
  fs::resize_file(dir.file("big.s"), 4096);
  asm_assemblefile(state, dir.file("big.s"));
  const AsmFile* shrank = asm_fileshrank(state);
  ASSERT_NE(shrank, nullptr);
  EXPECT_EQ(shrank->path, dir.file("big.s"));
}

}  // namespace
