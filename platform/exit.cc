#include "exit.h"

#include <cstdio>
#include <cstdlib>

namespace {
platform_exit_handler exit_handler = nullptr;
}

void platform_exit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (exit_handler != nullptr) {
    exit_handler(status);
    // A handler that returns would let the fatal path run on.
    std::abort();
  }
  std::exit(status);
}

platform_exit_handler platform_set_exit_handler(platform_exit_handler handler) {
  platform_exit_handler previous = exit_handler;
  exit_handler = handler;
  return previous;
}

void platform_throw_exit(int status) { throw PlatformExit{status}; }

std::optional<int> platform_catch_exit(const std::function<void()>& body) {
  struct Restore {
    // The destructor puts the old handler back on a return, a caught exit or another exception, so
    // nested calls work.
    platform_exit_handler previous;
    ~Restore() { platform_set_exit_handler(previous); }
  } restore{platform_set_exit_handler(platform_throw_exit)};
  try {
    body();
  } catch (const PlatformExit& exit) {
    return exit.status;
  }
  return std::nullopt;
}
