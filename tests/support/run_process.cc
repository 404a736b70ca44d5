#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// One pipe from the child, read into `into` until the child closes it.
struct Stream {
  int fd;
  std::string* into;
  bool open = true;
};

void drain(Stream& stream) {
  char buffer[4096];
  ssize_t n = read(stream.fd, buffer, sizeof buffer);
  if (n > 0) {
    stream.into->append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    stream.open = false;
  }
}

// Reads every stream until the child has closed them all, then reaps it.
// With a timeout the child is killed once it has run that long. Returns the
// exit status (0 to 255, or -1 for a signal) and whether it was killed.
int collect(pid_t pid, std::vector<Stream> streams, int timeout_seconds, bool& timed_out) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  timed_out = false;
  for (;;) {
    std::vector<pollfd> fds;
    for (const Stream& s : streams) fds.push_back({s.open ? s.fd : -1, POLLIN, 0});
    bool any_open = false;
    for (const Stream& s : streams) any_open = any_open || s.open;
    if (!any_open) break;
    int wait_ms = -1;
    if (timeout_seconds > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        kill(pid, SIGKILL);
        timed_out = true;
        break;
      }
      wait_ms = static_cast<int>(left.count());
    }
    int ready = poll(fds.data(), fds.size(), wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (fds[i].revents != 0) drain(streams[i]);
    }
  }
  for (const Stream& s : streams) close(s.fd);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

// As nobody when the tests run as root; false when that cannot be had.
bool drop_privileges() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }

void make_pipe(int (&fds)[2]) {
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
}

// The child's standard streams: `in` (or /dev/null when it is -1) in, the
// pipes out.
void redirect_child(int out, int err, int in = -1) {
  setsid();  // no controlling terminal
  dup2(in >= 0 ? in : open("/dev/null", O_RDONLY), 0);
  dup2(out, 1);
  dup2(err, 2);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  if (argv.empty()) throw std::invalid_argument("run_process: no program");
  int out_pipe[2];
  int err_pipe[2];
  make_pipe(out_pipe);
  make_pipe(err_pipe);
  int in_pipe[2] = {-1, -1};
  if (!options.input.empty()) make_pipe(in_pipe);

  std::vector<std::string> args = argv;
  if (!options.argv0.empty()) args.front() = options.argv0;
  std::vector<char*> raw;
  for (std::string& arg : args) raw.push_back(arg.data());
  raw.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    redirect_child(out_pipe[1], options.merge_output ? out_pipe[1] : err_pipe[1], in_pipe[0]);
    if (in_pipe[0] >= 0) {
      close(in_pipe[0]);
      close(in_pipe[1]);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    if (options.unprivileged && !drop_privileges()) _exit(126);
    for (const auto& [name, value] : options.env) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    execv(argv.front().c_str(), raw.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (in_pipe[0] >= 0) {
    // The input is written whole before the output is read: callers give
    // less than a pipe holds, so the child never waits on its output.
    close(in_pipe[0]);
    std::signal(SIGPIPE, SIG_IGN);
    for (std::size_t at = 0; at < options.input.size();) {
      const ssize_t n = write(in_pipe[1], options.input.data() + at, options.input.size() - at);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) at += static_cast<std::size_t>(n);
    }
    close(in_pipe[1]);
  }

  ProcessResult result;
  result.status = collect(pid, {{out_pipe[0], &result.out}, {err_pipe[0], &result.err}},
                          options.timeout_seconds, result.timed_out);
  return result;
}

ChildResult run_in_child(const std::function<std::string()>& body, const ChildOptions& options) {
  int value_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  make_pipe(value_pipe);
  make_pipe(out_pipe);
  make_pipe(err_pipe);
  // What the test has buffered must not be written a second time by the
  // child's copy of the streams.
  std::fflush(stdout);
  std::fflush(stderr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    redirect_child(out_pipe[1], err_pipe[1]);
    close(value_pipe[0]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (options.unprivileged && !drop_privileges()) _exit(126);
    if (options.file_size_limit > 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    int status = 0;
    try {
      const std::string value = body();
      std::fflush(stdout);
      std::fflush(stderr);
      for (std::size_t done = 0; done < value.size();) {
        ssize_t n = write(value_pipe[1], value.data() + done, value.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    } catch (...) {
      status = 1;
    }
    _exit(status);  // no test-framework teardown in the copy
  }
  close(value_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);

  ChildResult result;
  collect(pid,
          {{value_pipe[0], &result.value}, {out_pipe[0], &result.out}, {err_pipe[0], &result.err}},
          options.timeout_seconds, result.timed_out);
  return result;
}
