// The block sort against the definition: all rotations of the block sorted plainly, for blocks
// whose least rotation lies anywhere; the least rotation and periodicity against brute force; a
// periodic block declined, its rotations' order being libbz2's sort's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "compress/Bzip2BlockSort.h"

namespace tess::bzip2 {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Rotation(const Bytes& block, size_t start) {
  Bytes out(block.begin() + static_cast<std::ptrdiff_t>(start), block.end());
  out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(start));
  return out;
}

Bytes RandomBlock(std::mt19937& rng, size_t size, unsigned alphabet) {
  Bytes block(size);
  for (uint8_t& byte : block) {
    byte = static_cast<uint8_t>('a' + rng() % alphabet);
  }
  return block;
}

TEST(Bzip2BlockSort, LeastRotationAndPeriodicityAsByBruteForce) {
  std::mt19937 rng(11);
  for (int i = 0; i < 500; ++i) {
    Bytes block = RandomBlock(rng, 1 + rng() % 30, 1 + rng() % 3);
    if (i % 3 == 0) {  // a power of a shorter block
      const Bytes unit = block;
      for (unsigned k = 1 + rng() % 3; k > 0; --k) {
        block.insert(block.end(), unit.begin(), unit.end());
      }
    }
    SCOPED_TRACE(std::string(block.begin(), block.end()));
    bool periodic = false;
    for (size_t p = 1; p < block.size(); ++p) {
      periodic = periodic || Rotation(block, p) == block;
    }
    size_t least = 0;
    for (size_t s = 1; s < block.size(); ++s) {
      if (Rotation(block, s) < Rotation(block, least)) {
        least = s;
      }
    }
    bool found = !periodic;
    EXPECT_EQ(LeastRotation(block.data(), block.size(), found), least);
    EXPECT_EQ(found, periodic);
  }
}

TEST(Bzip2BlockSort, TransformIsTheSortedRotationsLastColumn) {
  std::mt19937 rng(12);
  std::vector<int32_t> order;
  int transformed = 0;
  for (int i = 0; i < 400; ++i) {
    const Bytes block = RandomBlock(rng, 1 + rng() % 300, 1 + rng() % 4);
    std::vector<size_t> starts(block.size());
    for (size_t s = 0; s < block.size(); ++s) {
      starts[s] = s;
    }
    std::sort(starts.begin(), starts.end(),
              [&](size_t a, size_t b) { return Rotation(block, a) < Rotation(block, b); });
    const bool periodic = std::adjacent_find(starts.begin(), starts.end(), [&](size_t a, size_t b) {
                            return Rotation(block, a) == Rotation(block, b);
                          }) != starts.end();
    // Every other block has its last column written over its own suffix order, as the encoder
    // does.
    const bool shared = i % 2 == 1;
    Bytes scratch = block;
    order.assign(block.size(), -1);
    Bytes separate(block.size(), 0);
    uint8_t* into = shared ? reinterpret_cast<uint8_t*>(order.data()) : separate.data();
    uint32_t origin = 12345;
    const bool done = TransformBlock(scratch.data(), block.size(), order.data(), into, origin);
    ASSERT_EQ(done, !periodic) << std::string(block.begin(), block.end());
    if (!done) {
      continue;
    }
    const Bytes last(into, into + block.size());
    ++transformed;
    Bytes expected(block.size());
    for (size_t r = 0; r < starts.size(); ++r) {
      expected[r] = block[(starts[r] + block.size() - 1) % block.size()];
      if (starts[r] == 0) {
        EXPECT_EQ(origin, r);
      }
    }
    EXPECT_EQ(last, expected) << std::string(block.begin(), block.end());
  }
  EXPECT_GT(transformed, 250);  // a block of one symbol, or of few, is often periodic
}

TEST(Bzip2BlockSort, DeclinesEmptyAndPeriodicBlocks) {
  int32_t order[8];
  uint8_t last[8];
  uint32_t origin = 0;
  std::string periodic = "abcabc";
  EXPECT_FALSE(TransformBlock(reinterpret_cast<uint8_t*>(periodic.data()), periodic.size(), order,
                              last, origin));
  EXPECT_FALSE(TransformBlock(last, 0, order, last, origin));
  std::string primitive = "abcabd";
  EXPECT_TRUE(TransformBlock(reinterpret_cast<uint8_t*>(primitive.data()), primitive.size(), order,
                             last, origin));
}

}  // namespace
}  // namespace tess::bzip2
