/*
 * Writes the monitor's errors, warnings and command output, copying them to the log when there is
 * one. monitor_error and monitor_warning share report, which puts the place in front;
 * monitor_shown and monitor_hexaddress prepare text for use in messages.
 */
#include "report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "../platform/charclass.h"
#include "../platform/files.h"
#include "../target/target_access.h"
#include "monitor.h"

namespace {
// Counts bytes of the input, not characters printed: a byte shown as \x1B takes four places but
// counts once.
constexpr std::size_t kShownLength = 60;

void report(MonitorState& state, const char* kind, const char* format, va_list args) {
  char message[512];
  std::vsnprintf(message, sizeof message, format, args);
  // Sends out pending command output first, so an error appears after the output that preceded it
  // when both go to one terminal.
  std::fflush(state.out);
  char line[24] = "";
  if (state.line > 0) std::snprintf(line, sizeof line, ":%ld", state.line);
  char text[700];
  if (state.where.empty()) {
    std::snprintf(text, sizeof text, "redod-mon: %s%s\n", kind, message);
  } else {
    std::snprintf(text, sizeof text, "redod-mon: %s%s: %s%s\n", state.where.c_str(), line, kind,
                  message);
  }
  std::fputs(text, state.err);
  std::fflush(state.err);
  if (state.log != nullptr) platform_fwrite(text, 1, std::strlen(text), state.log.get());
}

}  // namespace

int monitor_error(MonitorState& state, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(state, "", format, args);
  va_end(args);
  return MONITOR_ERROR;
}

void monitor_warning(MonitorState& state, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(state, "warning: ", format, args);
  va_end(args);
}

void monitor_write(MonitorState& state, std::string_view text) {
  // Ctrl-C can cut short a write to a terminal that waits for room; the
  // rest still goes out, and the stream keeps no error for it.
  if (state.log != nullptr) platform_fwrite(text.data(), 1, text.size(), state.log.get());
  // clearerr would also wipe an error left by an earlier write, so with one already set a short
  // write isn't retried.
  const bool failed_before = std::ferror(state.out) != 0;
  while (!text.empty()) {
    errno = 0;
    text.remove_prefix(std::fwrite(text.data(), 1, text.size(), state.out));
    if (text.empty() || failed_before || errno != EINTR) return;
    std::clearerr(state.out);
  }
}

std::string monitor_shown(std::string_view text) {
  std::string shown;
  std::size_t count = 0;
  for (char c : text) {
    if (count == kShownLength) return shown + "...";
    if (is_printable(c)) {
      shown += c;
    } else {
      char escape[8];
      // Without the cast a negative char would widen to int and print as \xFFFFFFE9 rather than
      // \xE9.
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
      shown += escape;
    }
    ++count;
  }
  return shown;
}

std::string monitor_hexaddress(std::uint64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, core_getlargestaddr() == 0xFFFF ? "%04llX" : "%08llX",
                static_cast<unsigned long long>(address));
  return text;
}
