// Catching the toolkit's fatal exits inside a test.
//
// While a FatalTrap lives, platform_exit throws FatalExit instead of ending
// the process, so a test can check the status and what was printed:
//
//   FatalTrap trap;
//   EXPECT_EQ(trap.status_of([&] { INI_GetSValue(store, buf, "video", "x"); }), -1);
#pragma once

#include <functional>
#include <optional>

#include "../../platform/exit.h"

using FatalExit = PlatformExit;

class FatalTrap {
 public:
  FatalTrap();
  ~FatalTrap();
  FatalTrap(const FatalTrap&) = delete;
  FatalTrap& operator=(const FatalTrap&) = delete;

  // Runs `body`; the exit status if it ended through platform_exit, nothing
  // if it returned.
  std::optional<int> status_of(const std::function<void()>& body);

 private:
  platform_exit_handler previous_;
};
