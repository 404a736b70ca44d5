/*
 * Adds blocks when platform_pool_take finds no room, and frees each with its recorded size, which
 * decides between heap and mapping.
 */
#include "pool.h"

#include <algorithm>
#include <cstdint>

#include "memory.h"

namespace {
constexpr std::size_t kFirstBlock = std::size_t{16} << 10;
constexpr std::size_t kSecondBlock = std::size_t{256} << 10;
constexpr std::size_t kLargeBlock = 2 * PLATFORM_LARGE_BLOCK;
constexpr std::size_t kLargestBlock = std::size_t{16} << 20;

// Sizes off the usual steps work too: a 3 MiB block is followed by one of 6 MiB, a 40 MiB block by
// one of 16 MiB.
std::size_t next_block_size(std::size_t last) {
  return last == 0             ? kFirstBlock
         : last < kSecondBlock ? kSecondBlock
         : last < kLargeBlock  ? kLargeBlock
                               : std::min(2 * last, kLargestBlock);
}
}  // namespace

void* platform_pool_grow(PlatformPool& pool, std::size_t size) {
  const std::size_t next =
      std::max(next_block_size(pool.blocks.empty() ? 0 : pool.blocks.back().size), size);
  void* base = platform_alloc_sized(next);
  pool.blocks.push_back({static_cast<char*>(base), next});
  // Counting restarts for the new block; what was left of the previous one stays unused.
  pool.used = size;
  return base;
}

bool platform_pool_holds(const PlatformPool& pool, const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  return std::any_of(pool.blocks.begin(), pool.blocks.end(), [at](const PoolBlock& block) {
    // An address below the base wraps to a huge number, so one comparison checks both ends.
    return at - reinterpret_cast<std::uintptr_t>(block.base) < block.size;
  });
}

void platform_pool_release(PlatformPool& pool) {
  for (const PoolBlock& block : pool.blocks) platform_free_sized(block.base, block.size);
  pool.blocks.clear();
  pool.used = 0;
}
