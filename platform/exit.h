// Process exit for fatal errors.
//
// Every fatal error in the toolkit ends the program through platform_exit.
// A handler installed in its place must never return (if it does, the
// process aborts). Who installs one: the tests (tests/support/fatal_trap.h)
// and the fuzz targets (fuzz/fuzz_support.h), to get back to the harness,
// and the monitor while a reader of a file that the user names runs
// (monitor/symbol_commands.cc), so a broken file is an error of one command
// and not the end of the session. All of them use platform_throw_exit.
#pragma once

#include <functional>
#include <optional>

using platform_exit_handler = void (*)(int status);

// What platform_throw_exit throws.
struct PlatformExit {
  int status;
};

// The throwing handler: throws PlatformExit{status}.
[[noreturn]] void platform_throw_exit(int status);

// Runs `body` with platform_throw_exit installed, the previous handler back
// afterwards: the status when `body` ended through platform_exit, nothing
// when it returned. Other exceptions pass through (the handler is put back).
std::optional<int> platform_catch_exit(const std::function<void()>& body);

// Flushes standard output and standard error, then ends the process with
// `status` (a status of -1 is seen as 255 by the shell). With a handler
// installed, the handler is called instead of ending the process.
[[noreturn]] void platform_exit(int status);

// Installs `handler` (nullptr restores the default) and returns the previous
// one.
platform_exit_handler platform_set_exit_handler(platform_exit_handler handler);
