// Injected I/O faults: the file operations of platform/files.h counted, and
// one of them made to fail, so that tests and fuzz targets can show what
// every reader and writer does when the disk lets it down.
//
// Nothing fails until a test or a fuzz target arms a fault; the counting
// costs one increment per call. Armed, the `nth` call (counted from 1 since
// the arming) of the chosen kind fails once as the real call would: it does
// nothing, sets errno to `error` and gives the failing call's result (a
// short count, EOF, -1, nullptr). A failed read or write also marks the
// stream, so that platform_ferror reports it until the stream is closed.
// Not thread-safe; the toolkit does its I/O from one thread.
#pragma once

#include <cstddef>

enum class PlatformIo {
  open,    // platform_fopen_read, _stream, _write and platform_replace_open
  read,    // platform_fread
  write,   // platform_fwrite
  flush,   // platform_fflush
  close,   // platform_fclose, close_checked, platform_replace_commit's close
  rename,  // platform_replace_commit's renaming
};
constexpr std::size_t PLATFORM_IOKINDS = 6;

// Fails the `nth` call of `kind` from now on with `error`; counts start at 0.
void platform_fault_arm(PlatformIo kind, long nth, int error);

// No fault armed; counts start at 0.
void platform_fault_disarm();

// Calls of `kind` since the last arming or disarming.
long platform_fault_count(PlatformIo kind);

// Whether the armed fault has fired.
bool platform_fault_fired();

// The call of `kind` about to be made: true when it is to fail (errno is
// then set). For the platform layer's file operations.
bool platform_fault_next(PlatformIo kind);
