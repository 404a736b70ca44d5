/*
 * Installs a throwing exit handler and restores the previous one, so nested traps must end in
 * reverse order.
 */
#include "fatal_trap.h"

FatalTrap::FatalTrap() : previous_(platform_set_exit_handler(platform_throw_exit)) {}

FatalTrap::~FatalTrap() { platform_set_exit_handler(previous_); }

std::optional<int> FatalTrap::status_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const FatalExit& fatal) {
    return fatal.status;
  }
  return std::nullopt;
}
