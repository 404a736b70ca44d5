#include "redod/monitor/console_lines.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace {
constexpr std::string_view kWarning = "warning:";

struct ConsoleLines {
  MonitorState* state = nullptr;
  std::string held;  // the start of a line that may still become a warning
  bool line_start = true;
  bool after_newline = false;
  bool warning = false;  // the line being written is a warning
};

void pass(ConsoleLines& lines, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), lines.state->out);
}

void put(ConsoleLines& lines, char c) {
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
    monitor_warning(*lines.state, "%.*s", static_cast<int>(message.size()), message.data());
    lines.held.clear();
    lines.warning = false;
    lines.line_start = true;
    return;
  }
  if (lines.line_start && c != '\n') {
    lines.held += c;
    if (kWarning.starts_with(lines.held)) {
      lines.warning = lines.held.size() == kWarning.size();
      return;
    }
    pass(lines, lines.held);
    lines.held.clear();
    lines.line_start = false;
    return;
  }
  pass(lines, std::string_view(&c, 1));
  lines.line_start = c == '\n';
}

ssize_t write_console(void* cookie, const char* data, std::size_t size) {
  auto& lines = *static_cast<ConsoleLines*>(cookie);
  for (std::size_t i = 0; i < size; ++i) put(lines, data[i]);
  return static_cast<ssize_t>(size);
}

int close_console(void* cookie) {
  const std::unique_ptr<ConsoleLines> lines(static_cast<ConsoleLines*>(cookie));
  // A line cut off by the end is shown as it came.
  if (!lines->held.empty()) pass(*lines, lines->held);
  return 0;
}
}  // namespace

std::FILE* monitor_openconsole(MonitorState& state) {
  auto lines = std::make_unique<ConsoleLines>();
  lines->state = &state;
  const cookie_io_functions_t functions = {nullptr, write_console, nullptr, close_console};
  std::FILE* stream = fopencookie(lines.get(), "w", functions);
  if (stream == nullptr) return nullptr;
  lines.release();  // close_console deletes it
  std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}
