// Process exit for fatal errors.
//
// Every fatal error in the toolkit ends the program through platform_exit.
// Tests and fuzz targets install a handler that throws or jumps back to the
// harness; a handler must never return (if it does, the process aborts).
#pragma once

using platform_exit_handler = void (*)(int status);

// Flushes standard output and standard error, then ends the process with
// `status` (a status of -1 is seen as 255 by the shell). With a handler
// installed, the handler is called instead of ending the process.
[[noreturn]] void platform_exit(int status);

// Installs `handler` (nullptr restores the default) and returns the previous
// one.
platform_exit_handler platform_set_exit_handler(platform_exit_handler handler);
