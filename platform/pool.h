// A pool of zero-filled memory that grows in blocks, for stores of many small
// records and texts that live and go together (an INI store's nodes, a symbol
// file's records): one block per thousands of records rather than a heap
// block each, and the large blocks on huge pages, so a store of megabytes
// faults once per 2 MiB instead of once per 4 KiB.
//
// Blocks grow as the pool does: 16 KiB (a configuration file), 256 KiB (a
// small symbol file), then 2 MiB doubling up to 16 MiB; a request larger than
// the next block gets a block of its own size. Blocks come from
// platform_alloc_sized, so the large ones are on huge pages. Memory that
// cannot be obtained ends the program with the platform's allocation error.
#pragma once

#include <cstddef>
#include <vector>

struct PoolBlock {
  char* base;
  std::size_t size;
};

struct PlatformPool {
  std::vector<PoolBlock> blocks;  // in the order they were made; the last one is in use
  std::size_t used = 0;           // bytes taken from the last block
};

// `size` zero-filled bytes at a multiple of `align` (a power of two, at most
// alignof(std::max_align_t)), valid until platform_pool_release. A new block,
// when one is needed, is appended to pool.blocks: platform_pool_grow makes it
// and gives its first `size` bytes.
void* platform_pool_grow(PlatformPool& pool, std::size_t size);
inline void* platform_pool_take(PlatformPool& pool, std::size_t size, std::size_t align) {
  // Inline: a store takes a piece for every record it reads.
  if (!pool.blocks.empty()) {
    const std::size_t at = (pool.used + align - 1) & ~(align - 1);
    const PoolBlock& last = pool.blocks.back();
    if (at <= last.size && size <= last.size - at) {
      pool.used = at + size;
      return last.base + at;
    }
  }
  return platform_pool_grow(pool, size);
}

// Whether `p` lies in one of the pool's blocks.
bool platform_pool_holds(const PlatformPool& pool, const void* p);

// Gives every block back; the pool is then empty and may grow again.
void platform_pool_release(PlatformPool& pool);
