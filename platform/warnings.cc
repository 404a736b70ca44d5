/*
 * Formats each warning straight to one process-wide stream, looked up at every call, so
 * redirection affects only the warnings printed after it.
 */
#include "warnings.h"

#include <cstdarg>

namespace {
std::FILE* warning_stream = nullptr;  // chosen by the program
}

int platform_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written =
      std::vfprintf(warning_stream != nullptr ? warning_stream : stdout, format, args);
  va_end(args);
  return written;
}

void platform_setwarningstream(std::FILE* stream) { warning_stream = stream; }
