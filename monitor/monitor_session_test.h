// A monitor driven in-process: output and errors collected in memory, the
// scratch directory as the working directory.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../tests/support/temp_dir.h"
#include "monitor.h"

// An in-memory FILE* that can be emptied and read again. open_memstream allocates the buffer and
// leaves it to the caller to free, so close frees it after fclose, which may still write to it.
class MemoryStream {
 public:
  MemoryStream() { open(); }
  ~MemoryStream() { close(); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  std::FILE* stream() const { return stream_; }
  // What was written since the last take; the stream starts anew.
  std::string take() {
    // buffer_ and size_ are brought up to date by fflush or fclose, not by each write.
    std::fflush(stream_);
    std::string text(buffer_, size_);
    // The new stream is a new FILE*: a pointer got from stream() before this is dead.
    close();
    open();
    return text;
  }

 private:
  void open() { stream_ = open_memstream(&buffer_, &size_); }
  void close() {
    std::fclose(stream_);
    std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
  }
  std::FILE* stream_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
};

inline MonitorSetup no_config(std::string machine = "c64") {
  MonitorSetup setup;
  setup.machine = std::move(machine);
  setup.config = MonitorConfig::none;
  setup.quiet = true;
  return setup;
}

class MonitorSession {
 public:
  explicit MonitorSession(const MonitorSetup& setup = no_config())
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
    // Set before monitor_start, so that start-up errors are collected too; where is set after it,
    // so those errors carry no location.
    state.out = out_.stream();
    state.err = err_.stream();
    started = monitor_start(state, setup, "") == 0;
    state.where = "test";
    state.line = 1;
  }
  ~MonitorSession() {
    // Runs while out_ and err_ still exist, since members are destroyed after this body.
    if (started) monitor_stop(state);
    std::filesystem::current_path(previous_);
  }
  MonitorSession(const MonitorSession&) = delete;
  MonitorSession& operator=(const MonitorSession&) = delete;

  // Runs one command as line 1 of "test" (the place every error names).
  int run(std::string_view line) {
    state.line = 1;
    return monitor_command(state, line);
  }
  std::string out() { return take(out_); }
  std::string err() { return take(err_); }

  TempDir dir;
  MonitorState state;
  bool started = false;

 private:
  std::string take(MemoryStream& stream) {
    std::string text = stream.take();
    // The take closed the stream that state held, so state must be pointed at its successor before
    // anything else prints.
    monitor_setstreams(state, out_.stream(), err_.stream());
    return text;
  }
  std::filesystem::path previous_;
  MemoryStream out_;
  MemoryStream err_;
};
