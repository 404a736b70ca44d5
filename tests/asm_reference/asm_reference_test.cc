// redod-asm against the reference on random programs of the dialect: for
// each seed of a fixed range both assemble the same program, raw, with a
// load address, with CR LF line ends and with PETSCII texts, and must agree
// on the exit status and every byte. The
// reference must accept every program, which keeps the generator inside the
// dialect. REDOD_ASM_SEEDS=N runs N seeds (from REDOD_ASM_FIRST_SEED, 0 by
// default); REDOD_ASM_KEEP=DIR keeps the programs that differ there, one
// folder SEED-VARIANT each (VARIANT counting the rows of kVariants from 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "asm_program_generator.h"
#include "assemblers.h"

namespace {

std::uint32_t env_number(const char* name, std::uint32_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

void keep(const GeneratedProgram& program, const std::string& name) {
  const char* dir = std::getenv("REDOD_ASM_KEEP");
  if (!dir || !*dir) return;
  const std::filesystem::path folder = std::filesystem::path(dir) / name;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "main.s", std::ios::binary) << program.source;
  for (const auto& [name, content] : program.files)
    std::ofstream(folder / name, std::ios::binary) << content;
}

// The first offset where two outputs differ, with both around it.
std::string difference(const Assembly& ours, const Assembly& theirs) {
  std::size_t at = 0;
  while (at < ours.bytes.size() && at < theirs.bytes.size() && ours.bytes[at] == theirs.bytes[at])
    ++at;
  const std::size_t from = at & ~std::size_t{15};
  return "first difference at offset " + std::to_string(at) + " (sizes " +
         std::to_string(ours.bytes.size()) + " and " + std::to_string(theirs.bytes.size()) +
         ")\nredod-asm from offset " + std::to_string(from) + ":\n" +
         hex_dump(ours.bytes.substr(std::min(from, ours.bytes.size())), 48) + "\n64tass:\n" +
         hex_dump(theirs.bytes.substr(std::min(from, theirs.bytes.size())), 48) + "\n";
}

// Each program is assembled raw and with a load address, once more with CR LF
// line ends, and by redod-asm with upper-case mnemonics and registers (the
// reference taking the same program in lower case); the programs made for
// PETSCII raw with `-a`.
struct Variant {
  const char* name;
  bool petscii;
  bool crlf;
  bool upper_case;
  bool raw;
  std::vector<std::string> options;
};
const std::vector<Variant> kVariants = {
    {"raw", false, false, false, true, {}},
    {"load address", false, false, false, false, {}},
    {"load address, CR LF", false, true, false, false, {}},
    {"raw, upper-case instructions for redod-asm", false, false, true, true, {}},
    {"raw PETSCII", true, false, false, true, {"-a"}}};

// The text with every line end made CR LF.
std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST(AsmReference, GeneratedProgramsGiveTheReferencesBytes) {
  if (reference_assembler().empty()) GTEST_SKIP() << "64tass is not on PATH";
  const std::uint32_t first = env_number("REDOD_ASM_FIRST_SEED", 0);
  const std::uint32_t count = env_number("REDOD_ASM_SEEDS", 300);
  int differing = 0;
  for (std::uint32_t seed = first; seed < first + count && differing < 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const Variant& v : kVariants) {
      SCOPED_TRACE(v.name);
      GeneratedProgram program = generate_asm_program(seed, {.petscii = v.petscii});
      if (v.crlf) {
        program.source = with_crlf(program.source);
        for (auto& [name, content] : program.files)
          if (name.ends_with(".s")) content = with_crlf(content);
      }
      TempDir dir;
      dir.write("main.s", program.source);
      for (const auto& [name, content] : program.files) dir.write(name, content);
      const Assembly theirs = run_reference(dir, "main.s", v.raw, v.options);
      ASSERT_EQ(theirs.status, 0) << "the generator left the dialect:\n" << theirs.err;
      if (v.upper_case) {
        program = generate_asm_program(seed, {.upper_case = true});
        dir.write("main.s", program.source);
      }
      const Assembly ours = run_redod_asm(dir, "main.s", v.raw, v.options);
      EXPECT_EQ(ours.status, theirs.status) << ours.err;
      EXPECT_TRUE(ours.bytes == theirs.bytes) << difference(ours, theirs);
      if (ours.status != theirs.status || ours.bytes != theirs.bytes) {
        ++differing;
        keep(program, std::to_string(seed) + "-" + std::to_string(&v - kVariants.data()));
      }
    }
  }
}

}  // namespace
