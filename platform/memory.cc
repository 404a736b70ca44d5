#include "redod/platform/memory.h"

#include <cstdio>
#include <cstdlib>

#include "redod/platform/exit.h"

void platform_alloc_failed() {
  std::printf("error: couldn't allocate memory.\n");
  platform_exit(-1);
}

void platform_catch_allocation_failures() { std::set_new_handler(platform_alloc_failed); }

void* platform_calloc(std::size_t size) {
  void* block = std::calloc(size == 0 ? 1 : size, 1);
  if (block == nullptr) platform_alloc_failed();
  return block;
}

void platform_free(void* block) { std::free(block); }
