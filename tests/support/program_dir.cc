
/*
 * Runs a scratch copy of the built program and makes its output comparable across builds.
 */
#include "program_dir.h"

#include <filesystem>
#include <regex>

ProgramDir::ProgramDir() { std::filesystem::copy_file(REDOD_BINARY, program()); }

ProcessResult ProgramDir::run(const std::vector<std::string>& args, ProcessOptions options) const {
  std::vector<std::string> argv = {program()};
  argv.insert(argv.end(), args.begin(), args.end());
  // The working directory stays the test's unless options.cwd is set.
  return run_process(argv, options);
}

std::string mask_banner(const std::string& output) {
  // A day below 10 is space-padded, as in "Jan  5".
  static const std::regex banner(
      R"(REDOD v0\.2 \[built [A-Z][a-z]{2} [ 123]\d \d{4}, \d\d:\d\d:\d\d for Linux\] \(c\) the redod developers\n\r)");
  return std::regex_replace(output, banner, "<banner>\n\r",
                            std::regex_constants::format_first_only);
}
