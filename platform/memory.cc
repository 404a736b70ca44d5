#include "memory.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "exit.h"

namespace {
const char* reporting_program = nullptr;  // set by the program, once
}

void platform_alloc_failed() {
  if (reporting_program != nullptr) {
    std::fprintf(stderr, "%s: error: couldn't allocate memory\n", reporting_program);
    platform_exit(1);
  }
  std::printf("error: couldn't allocate memory.\n");
  platform_exit(-1);
}

void platform_catch_allocation_failures(const char* program) {
  reporting_program = program;
  std::set_new_handler(platform_alloc_failed);
}

void* platform_calloc(std::size_t size) {
  void* block = std::calloc(size == 0 ? 1 : size, 1);
  if (block == nullptr) platform_alloc_failed();
  return block;
}

void platform_free(void* block) { std::free(block); }

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Whole huge pages: the tail of a block shares no huge page with other data.
std::size_t large_length(std::size_t size) {
  if (size > SIZE_MAX - 2 * kHugePage) return 0;
  return (size == 0 ? kHugePage : (size + kHugePage - 1) / kHugePage * kHugePage);
}
}  // namespace

void* platform_alloc_large(std::size_t size) {
  const std::size_t length = large_length(size);
  if (length == 0) platform_alloc_failed();
  // One huge page more than needed leaves room to start on a boundary; the
  // parts before and behind the aligned block go back at once.
  void* raw =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) platform_alloc_failed();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::size_t behind = start + kHugePage - aligned;
  if (behind > 0) munmap(reinterpret_cast<void*>(aligned + length), behind);
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // Refused where the kernel has no transparent huge pages, and without
  // effect where they are switched off: the block serves all the same.
  madvise(block, length, MADV_HUGEPAGE);
#endif
  return block;
}

void platform_free_large(void* block, std::size_t size) {
  if (block != nullptr) munmap(block, large_length(size));
}

void* platform_alloc_sized(std::size_t size) {
  return size >= PLATFORM_LARGE_BLOCK ? platform_alloc_large(size) : platform_calloc(size);
}

void platform_free_sized(void* block, std::size_t size) {
  if (size >= PLATFORM_LARGE_BLOCK) {
    platform_free_large(block, size);
  } else {
    platform_free(block);
  }
}

void platform_prefault(void* block, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  if (block != nullptr) madvise(block, large_length(size), MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}
