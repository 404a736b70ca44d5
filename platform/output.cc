/*
 * Flushes standard output before reading its error flag, so bytes still buffered count too;
 * `reported` limits the message to one.
 */
#include "output.h"

#include <csignal>
#include <cstdio>

namespace {
bool reported = false;
}

void platform_output_start() { std::signal(SIGPIPE, SIG_DFL); }

bool platform_output_failed(const char* program) {
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (failed && !reported) {
    reported = true;
    std::fprintf(stderr, "%s: error writing the standard output\n", program);
  }
  return failed;
}
