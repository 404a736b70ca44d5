/*
 * Tests the pool by taking pieces and comparing the list of block sizes it then holds, which shows
 * when it grew and by how much. Other checks cover alignment, zero filling, which addresses belong
 * to the pool, and its reuse after release. Each test releases its pool at the end, since the pool
 * has no destructor that frees the blocks.
 */
#include "pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

std::vector<std::size_t> block_sizes(const PlatformPool& pool) {
  std::vector<std::size_t> sizes;
  for (const PoolBlock& block : pool.blocks) sizes.push_back(block.size);
  return sizes;
}

bool all_zero(const void* p, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(Pool, TakesZeroFilledAlignedPiecesOneBehindTheOther) {
  PlatformPool pool;
  auto* a = static_cast<char*>(platform_pool_take(pool, 3, 1));
  auto* b = static_cast<char*>(platform_pool_take(pool, 16, 8));
  auto* c = static_cast<char*>(platform_pool_take(pool, 1, 1));
  EXPECT_EQ(b, a + 8);  // 3 bytes, then up to the next multiple of 8
  EXPECT_EQ(c, b + 16);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
  EXPECT_TRUE(all_zero(a, 3) && all_zero(b, 16) && all_zero(c, 1));
  EXPECT_EQ(block_sizes(pool), std::vector<std::size_t>{16 * KiB});
  platform_pool_release(pool);
}

// Each row: bytes taken in pieces of `piece`, and the blocks the pool then holds.
struct GrowthCase {
  std::size_t piece;
  std::size_t total;
  std::vector<std::size_t> blocks;
};

TEST(Pool, GrowsFromSmallBlocksToHugePageBlocksOfAtMost16MiB) {
  // Pieces of 520 bytes fit 31 times into 16 KiB (16120 bytes); the 32nd would end at 16640 and
  // opens the 256 KiB block. Pieces of 4 and 16 KiB fill each block to its last byte.
  const GrowthCase cases[] = {
      {520, 16 * KiB - 520, {16 * KiB}},
      {520, 16 * KiB, {16 * KiB, 256 * KiB}},
      {4 * KiB, 16 * KiB + 256 * KiB + 2 * MiB, {16 * KiB, 256 * KiB, 2 * MiB}},
      {16 * KiB,
       (16 + 256) * KiB + (2 + 4 + 8 + 16 + 16) * MiB,
       {16 * KiB, 256 * KiB, 2 * MiB, 4 * MiB, 8 * MiB, 16 * MiB, 16 * MiB}},
  };
  for (const GrowthCase& c : cases) {
    PlatformPool pool;
    for (std::size_t taken = 0; taken < c.total; taken += c.piece)
      platform_pool_take(pool, c.piece, 8);
    EXPECT_EQ(block_sizes(pool), c.blocks) << c.piece << " " << c.total;
    platform_pool_release(pool);
  }
}

TEST(Pool, AnOversizedRequestGetsABlockOfItsOwnSize) {
  PlatformPool pool;
  platform_pool_take(pool, 8, 8);
  // 100 KiB doesn't fit behind the first 8 bytes, but the next regular block of 256 KiB is larger
  // than the request and is used.
  auto* big = static_cast<char*>(platform_pool_take(pool, 100 * KiB, 1));
  EXPECT_EQ(block_sizes(pool), (std::vector<std::size_t>{16 * KiB, 256 * KiB}));
  // 3 MiB exceeds both the rest of that block and the next step of 2 MiB, so the request sets the
  // size.
  auto* huge = static_cast<char*>(platform_pool_take(pool, 3 * MiB, 1));
  EXPECT_EQ(block_sizes(pool), (std::vector<std::size_t>{16 * KiB, 256 * KiB, 3 * MiB}));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(huge) % (2 * MiB), 0u);  // a large block
  EXPECT_TRUE(all_zero(big, 100 * KiB) && all_zero(huge, 3 * MiB));
  std::memset(huge, 0xAB, 3 * MiB);  // all of it is the caller's
  platform_pool_release(pool);
}

TEST(Pool, KnowsItsOwnMemoryAndGivesItBack) {
  PlatformPool pool;
  int outside = 0;
  // Fills the first block exactly, so the next piece has to come from a second block and the
  // search covers both.
  void* first = platform_pool_take(pool, 16 * KiB, 8);
  void* second = platform_pool_take(pool, 8, 8);
  EXPECT_TRUE(platform_pool_holds(pool, first));
  EXPECT_TRUE(platform_pool_holds(pool, static_cast<char*>(first) + 16 * KiB - 1));
  EXPECT_TRUE(platform_pool_holds(pool, second));
  EXPECT_FALSE(platform_pool_holds(pool, &outside));
  platform_pool_release(pool);
  EXPECT_TRUE(pool.blocks.empty());
  EXPECT_EQ(pool.used, 0u);
  // The stale address is only compared, not read.
  EXPECT_FALSE(platform_pool_holds(pool, second));
  // A released pool grows again from the first block.
  platform_pool_take(pool, 8, 8);
  EXPECT_EQ(block_sizes(pool), std::vector<std::size_t>{16 * KiB});
  platform_pool_release(pool);
}

}  // namespace
