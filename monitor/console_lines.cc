/*
 * Filters text one character at a time between a C stream and the monitor's output. Each character
 * passes through put, which holds back the start of a line while it still matches the warning
 * prefix, then either releases it or collects the line as a warning. Its place is kept in the
 * state, so a line may arrive split over several writes.
 */
#include "console_lines.h"

#include <sys/types.h>

#include <string>
#include <string_view>

#include "monitor.h"

namespace {
constexpr std::string_view kWarning = "warning:";

void put(MonitorState& state, char c) {
  MonitorConsoleLines& lines = state.console_lines;
  if (c == '\r' && lines.after_newline) {
    lines.after_newline = false;
    return;
  }
  lines.after_newline = c == '\n';
  if (lines.warning) {
    if (c != '\n') {
      lines.held += c;
      return;
    }
    std::string_view message = std::string_view(lines.held).substr(kWarning.size());
    while (message.starts_with(' ')) message.remove_prefix(1);
    monitor_warning(state, "%.*s", static_cast<int>(message.size()), message.data());
    lines.held.clear();
    lines.warning = false;
    lines.line_start = true;
    return;
  }
  if (lines.line_start && c != '\n') {
    lines.held += c;
    // After "wa", an "x" makes "wax", which no longer matches, so all three characters go out
    // together.
    if (kWarning.starts_with(lines.held)) {
      lines.warning = lines.held.size() == kWarning.size();
      return;
    }
    monitor_write(state, lines.held);
    lines.held.clear();
    lines.line_start = false;
    return;
  }
  // A line that ends while it could still have become a warning is not one.
  if (!lines.held.empty()) {
    monitor_write(state, lines.held);
    lines.held.clear();
  }
  monitor_write(state, std::string_view(&c, 1));
  lines.line_start = c == '\n';
}

ssize_t write_console(void* cookie, const char* data, std::size_t size) {
  auto& state = *static_cast<MonitorState*>(cookie);
  for (std::size_t i = 0; i < size; ++i) put(state, data[i]);
  return static_cast<ssize_t>(size);
}

int close_console(void* cookie) {
  auto& state = *static_cast<MonitorState*>(cookie);
  // A line cut off by the end is shown as it came.
  if (!state.console_lines.held.empty()) monitor_write(state, state.console_lines.held);
  state.console_lines = {};
  return 0;
}
}  // namespace

std::FILE* monitor_openconsole(MonitorState& state) {
  state.console_lines = {};
  const cookie_io_functions_t functions = {nullptr, write_console, nullptr, close_console};
  std::FILE* stream = fopencookie(&state, "w", functions);
  // Without a buffer, text reaches the filter as it is printed and keeps its order with what the
  // monitor writes directly.
  if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}
