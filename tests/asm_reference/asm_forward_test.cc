// redod-asm against the reference on programs whose sizes, counts, origins
// and branch distances hang on labels defined later: for each seed of a
// fixed range (a tenth of it for programs whose sizes count their own
// bytes) both must agree on the exit status and, when the program
// assembles, on every byte (programs the reference wraps past $FFFF left
// out). REDOD_ASM_FORWARD_SEEDS=N runs N seeds (from
// REDOD_ASM_FORWARD_FIRST, 0 by default).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../support/temp_dir.h"
#include "asm_forward_generator.h"
#include "assemblers.h"

namespace {

std::uint32_t env_number(const char* name, std::uint32_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

// Programs whose sizes hang only on what follows them, and programs whose
// sizes may count their own bytes: where the reference gives up on the
// latter ("can't calculate stable value") redod-asm may still settle on a
// layout, which then holds every value it used.
TEST(AsmReference, ForwardSizedProgramsSettleAsInTheReference) {
  if (reference_assembler().empty()) GTEST_SKIP() << "64tass is not on PATH";
  const std::uint32_t first = env_number("REDOD_ASM_FORWARD_FIRST", 0);
  const std::uint32_t count = env_number("REDOD_ASM_FORWARD_SEEDS", 300);
  int differing = 0;
  for (const bool selfSized : {false, true}) {
    // Self-sized programs that settle nowhere run every pass to its end.
    const std::uint32_t seeds = selfSized ? (count + 9) / 10 : count;
    for (std::uint32_t seed = first; seed < first + seeds && differing < 10; ++seed) {
      const std::string source = generate_forward_program(seed, selfSized);
      SCOPED_TRACE("seed " + std::to_string(seed) + (selfSized ? ", self-sized" : "") + ":\n" +
                   source);
      TempDir dir;
      dir.write("main.s", source);
      const Assembly theirs = run_reference(dir, "main.s", true);
      // A program that goes past $FFFF wraps to $0000 in the reference,
      // which then writes all 64 KiB; redod-asm stops with an error there.
      if (theirs.status == 0 && theirs.bytes.size() == 0x10000) continue;
      const Assembly ours = run_redod_asm(dir, "main.s", true);
      if (selfSized && theirs.status == 1 && ours.status == 0 &&
          theirs.err.find("can't calculate stable value") != std::string::npos)
        continue;
      EXPECT_EQ(ours.status, theirs.status) << "redod-asm:\n"
                                            << ours.err << "64tass:\n"
                                            << theirs.err;
      if (theirs.status == 0) {
        EXPECT_TRUE(ours.bytes == theirs.bytes) << hex_dump(ours.bytes) << "\n"
                                                << hex_dump(theirs.bytes);
      }
      if (ours.status != theirs.status || ours.bytes != theirs.bytes) ++differing;
    }
  }
}

}  // namespace
