#include "console.h"

#include <cstdarg>

namespace {
std::FILE* console_stream = nullptr;  // chosen by the caller
std::FILE* console_tty = nullptr;     // opened once, lives until exit
bool console_tty_tried = false;

std::FILE* console_target() {
  if (console_stream != nullptr) return console_stream;
  if (!console_tty_tried) {
    // Set before the attempt, so a process without a terminal tries to open it only once.
    console_tty_tried = true;
    console_tty = std::fopen("/dev/tty", "w");
    if (console_tty != nullptr) std::setvbuf(console_tty, nullptr, _IONBF, 0);
  }
  return console_tty != nullptr ? console_tty : stderr;
}
}  // namespace

int console_printf(const char* format, ...) {
  std::fflush(stdout);
  std::FILE* out = console_target();
  va_list args;
  va_start(args, format);
  int written = std::vfprintf(out, format, args);
  va_end(args);
  // The caller's stream may be buffered, so it is flushed here.
  std::fflush(out);
  return written;
}

void console_setstream(std::FILE* stream) { console_stream = stream; }
