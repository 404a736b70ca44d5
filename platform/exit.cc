#include "redod/platform/exit.h"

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
