#include "tests/support/fatal_trap.h"

namespace {
[[noreturn]] void throw_fatal(int status) { throw FatalExit{status}; }
}  // namespace

FatalTrap::FatalTrap() : previous_(platform_set_exit_handler(throw_fatal)) {}

FatalTrap::~FatalTrap() { platform_set_exit_handler(previous_); }

std::optional<int> FatalTrap::status_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const FatalExit& fatal) {
    return fatal.status;
  }
  return std::nullopt;
}
