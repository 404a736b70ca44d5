// Memory that cannot be obtained ends the program.
//
// Wherever the toolkit allocates, a failure prints
// "error: couldn't allocate memory.\n" on standard output and ends the program
// with exit status -1 (255) through platform_exit.
#pragma once

#include <cstddef>
#include <cstdio>
#include <new>

[[noreturn]] void platform_alloc_failed();

// Makes every failing operator new (the standard library's strings included)
// end the program the same way. The program calls it first thing; a library
// caller may too. Given a `program` name (not copied; it must live on), every
// allocation failure says "PROGRAM: error: couldn't allocate memory\n" on
// standard error instead and ends with status 1.
void platform_catch_allocation_failures(const char* program = nullptr);

// Zero-filled block of `size` bytes (at least one byte is allocated); release
// with platform_free. Never returns nullptr.
void* platform_calloc(std::size_t size);
void platform_free(void* block);

// A zero-filled block of `size` bytes for a large store that is touched
// whole soon after: it starts on a 2 MiB boundary and, where the system
// offers transparent huge pages, is advised to use them, so its first touch
// costs a page fault per 2 MiB rather than per 4 KiB. Where the system has no
// huge pages it is an ordinary block. Never returns nullptr; release with
// platform_free_large and the same size.
void* platform_alloc_large(std::size_t size);
void platform_free_large(void* block, std::size_t size);

// A zero-filled block of `size` bytes from where a block of that size is
// cheapest: from PLATFORM_LARGE_BLOCK bytes on a platform_alloc_large block
// (huge pages), below that the heap's. Never returns nullptr; release with
// platform_free_sized and the same size.
constexpr std::size_t PLATFORM_LARGE_BLOCK = std::size_t{1} << 20;
void* platform_alloc_sized(std::size_t size);
void platform_free_sized(void* block, std::size_t size);

// Releases a view of platform_map_file (platform/files.h) and the same size;
// nullptr is ignored.
void platform_unmap_file(const char* view, std::size_t size);

// Makes every page of a large block present now, with one request where the
// system offers one, for a caller that is about to touch all of it: cheaper
// than a fault per page, most of all where there are no huge pages. Where
// the system cannot, the pages come on first touch.
void platform_prefault(void* block, std::size_t size);

// A value-initialised T (plain records come back zeroed). Never nullptr;
// release with delete.
template <typename T>
T* platform_new() {
  T* object = new (std::nothrow) T{};
  if (object == nullptr) platform_alloc_failed();
  return object;
}
