// Running the built redod as users meet it: a copy of the program in a
// scratch directory with its own qv.ini.
#pragma once

#include <string>
#include <vector>

#include "run_process.h"
#include "temp_dir.h"

// The minimal configuration every run needs.
inline constexpr const char* kMinimalIni = "[target]\ncpu=6510\n[symbols]\nnum=0\n[roms]\nnum=0\n";

// The usage text that follows the banner of every successful run.
inline constexpr const char* kUsage =
    "usage:\n\rredod [options] filename\n filename      file to assemble\n"
    "\n\rsorry, 6510 assembler isnt ready yet\n\r";

// A scratch directory holding a copy of the built program as "redod".
class ProgramDir : public TempDir {
 public:
  ProgramDir();
  std::string program() const { return file("redod"); }
  // Runs the copy with `args`, argv[0] being its full path unless given.
  ProcessResult run(const std::vector<std::string>& args = {}, ProcessOptions options = {}) const;
};

// Replaces the banner line, which carries the build date and time, with
// "<banner>\n\r" once its form has been checked; other text is left alone.
std::string mask_banner(const std::string& output);
