/*
 * Runs one assembler as a child process and collects what it left behind. Both public runners pass
 * through one helper, which builds the command line, starts it in the scratch directory and fills
 * an Assembly from the exit status, standard error and output file. The text helpers work on those
 * results alone.
 */
#include "assemblers.h"

#include <cstdio>
#include <filesystem>
#include <regex>

#include "../../platform/program_search.h"
#include "../support/run_process.h"

namespace {

Assembly run(const std::string& program, const std::vector<std::string>& options,
             const TempDir& dir, const std::string& source, bool raw) {
  Assembly a;
  // With no program the defaults stand: status -1 and nothing written.
  if (program.empty()) return a;
  const std::string out = dir.file("out.bin");
  // Tests assemble twice in one directory; a leftover output would pass for this run's when the
  // assembler writes none.
  std::filesystem::remove(out);
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), options.begin(), options.end());
  if (raw) argv.push_back("-b");
  argv.insert(argv.end(), {"-o", out, source});
  ProcessOptions po;
  po.cwd = dir.path().string();
  po.timeout_seconds = 30;
  const ProcessResult r = run_process(argv, po);
  a.status = r.timed_out ? -1 : r.status;
  a.err = r.err;
  a.written = std::filesystem::exists(out);
  if (a.written) a.bytes = dir.read("out.bin");
  return a;
}

}  // namespace

std::string reference_assembler() {
  const std::string found = platform_findprogram("64tass", platform_searchpath());
  // The name is appended without a separator, so the search result must already end in one.
  return found.empty() ? std::string() : found + "64tass";
}

Assembly run_reference(const TempDir& dir, const std::string& source, bool raw,
                       const std::vector<std::string>& extra) {
  std::vector<std::string> options = {"-T", "-C", "-i", "-q"};
  options.insert(options.end(), extra.begin(), extra.end());
  return run(reference_assembler(), options, dir, source, raw);
}

Assembly run_redod_asm(const TempDir& dir, const std::string& source, bool raw,
                       const std::vector<std::string>& extra) {
  return run(REDOD_ASM_BINARY, extra, dir, source, raw);
}

std::string first_error_location(const std::string& err) {
  // The whole line must match, so "a.s:3:7: error: x" gives "a.s:3", while warnings are passed
  // over.
  static const std::regex located("(.*?):([0-9]+):[0-9]+: (fatal )?error: .*");
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(start, end - start);
    std::smatch m;
    if (std::regex_match(line, m, located)) return m[1].str() + ":" + m[2].str();
    start = end + 1;
  }
  return {};
}

std::string hex_dump(const std::string& bytes, std::size_t limit) {
  std::string text;
  char cell[24];
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    if (i % 16 == 0) {
      std::snprintf(cell, sizeof cell, "%s%04zx:", i ? "\n" : "", i);
      text += cell;
    }
    // Without the cast, a signed char of 0xa9 would print as ffffffa9.
    std::snprintf(cell, sizeof cell, " %02x", static_cast<unsigned char>(bytes[i]));
    text += cell;
  }
  if (bytes.size() > limit) text += " ...";
  return text;
}
