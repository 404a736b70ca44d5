// The messages a module prints when a file it was given cannot be opened,
// read or written ("Failed to open input bin file 'F'"), with the errno of
// the failure.
//
// They go to standard error exactly as the module formats them, unless a
// program takes them over (a monitor that shows them as its own located
// warnings, with the system's reason).
#pragma once

// Takes a message: its text as formatted (up to its line end) and the errno
// of the failure (0 when there is none to tell).
using PlatformFailureSink = void (*)(void* context, const char* text, int error);

// printf-style; `error` is the errno of the failure.
void platform_failure(int error, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Hands the messages to `sink` with `context` (not owned); nullptr returns
// them to standard error.
void platform_setfailuresink(PlatformFailureSink sink, void* context);
