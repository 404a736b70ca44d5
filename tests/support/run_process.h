// Running a program as a child process and collecting what it prints.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
  std::string out;         // standard output (both streams when merged)
  std::string err;         // standard error (empty when merged)
  int status = -1;         // exit status 0 to 255, or -1 when killed by a signal
  bool timed_out = false;  // killed at the deadline of ProcessOptions
};

struct ProcessOptions {
  std::string cwd;            // working directory; empty keeps the test's
  bool merge_output = false;  // standard error into the standard output pipe
  std::string argv0;          // argv[0] as passed; empty uses argv.front()
  std::string input;          // standard input through a pipe; empty: /dev/null
  bool unprivileged = false;  // run as nobody when the tests run as root, so
                              // file permissions bind
  int timeout_seconds = 0;    // kill the child after this long; 0 waits for ever
  // Environment changes for the child: a value sets the variable, none unsets it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

// Runs argv.front() with the arguments argv (argv[0] replaced by
// options.argv0 when given). Standard input is options.input (a pipe) or
// /dev/null; the child has no controlling terminal, so console text goes to
// standard error.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// What a function run in a child process left behind.
struct ChildResult {
  std::string value;       // the text the function returned
  std::string out;         // what it printed on standard output
  std::string err;         // what it printed on standard error
  bool timed_out = false;  // killed at the deadline, so `value` is empty
};

// What the child of run_in_child runs under.
struct ChildOptions {
  int timeout_seconds = 10;  // kill the child after this long; 0 waits for ever
  // The size beyond which the child's files may not grow (RLIMIT_FSIZE, with
  // SIGXFSZ ignored, so such a write fails with EFBIG); 0 for no limit. The
  // pipes of its results are not files, so they are not cut.
  std::uint64_t file_size_limit = 0;
  bool unprivileged = false;  // run as nobody when the tests run as root, so
                              // file permissions bind
};

// Runs `body` in a forked copy of the test process and collects what it
// returns and prints, so that a call which would wait for ever fails the test
// at the deadline instead of hanging it. The child shares the file system
// but not the memory of the test: state it changes stays in the child.
// Standard input is /dev/null; the child has no controlling terminal, so
// console text goes to standard error. A child that cannot take on
// `options` ends before `body` runs, so `value` is empty.
ChildResult run_in_child(const std::function<std::string()>& body,
                         const ChildOptions& options = {});
