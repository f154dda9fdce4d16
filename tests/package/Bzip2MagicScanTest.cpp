// The block-magic search split over threads must give the serial search's list: every magic once,
// those across a chunk's edge too, none outside the bounds asked for.
#include "package/Bzip2MagicScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "package/Bzip2Blocks.h"
#include "package/WorkChunks.h"
#include "package/WorkerThreads.h"

namespace tess::bzip2 {
namespace {

using Bytes = std::vector<uint8_t>;

// Zero bits with a magic every `spacing` bits from bit `first`, `size` bytes in all; the bits
// where the magics start go to `planted`.
Bytes Planted(size_t size, uint64_t first, uint64_t spacing, std::vector<uint64_t>& planted) {
  Bytes data;
  BitWriter out(data);
  out.Put(0, static_cast<unsigned>(first));
  while (out.BitCount() + spacing <= size * 8ull) {
    planted.push_back(out.BitCount());
    out.Put(kBlockMagic, kMagicBits);
    out.Put(0, static_cast<unsigned>(spacing - kMagicBits));
  }
  data.resize(size, 0);
  return data;
}

struct ScanCase {
  size_t size;
  uint64_t first;
  uint64_t spacing;  // at least 48; 48 puts them back to back
  unsigned threads;
};

TEST(Bzip2MagicScan, FindsEveryPlantedMagicOnceAcrossTheChunks) {
  constexpr size_t kChunk = kMinChunkBytes;
  // Spacings that are not multiples of 8 put magics across the chunks' edges at every bit offset.
  const std::vector<ScanCase> cases = {
      {2 * kChunk + 100, 3, 53, 2},         {3 * kChunk + 7, 0, 48, 3}, {6 * kChunk, 5, 57, 15},
      {5 * kChunk + 13, 1, 49, 4},          {4 * kChunk, 7, 55, 8},     {kChunk / 2, 2, 51, 15},
      {13 * kChunk + 1, 0, 50 + 8 * 5, 15},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes, a magic every " << c.spacing
                                      << " bits, " << c.threads << " threads");
    std::vector<uint64_t> planted;
    const Bytes data = Planted(c.size, c.first, c.spacing, planted);
    const uint64_t bits = data.size() * 8ull;
    const std::vector<uint64_t> serial = FindMagics(data.data(), data.size(), 0, bits, kBlockMagic);
    ASSERT_EQ(serial, planted);
    EXPECT_EQ(
        FindMagicsOnThreads(data.data(), data.size(), 0, bits, kBlockMagic, SIZE_MAX, c.threads),
        planted);
    // Bounds off the byte grid, inside a magic at each end.
    const uint64_t from = planted[1] + 3;
    const uint64_t to = planted[planted.size() - 2] + 1;
    EXPECT_EQ(
        FindMagicsOnThreads(data.data(), data.size(), from, to, kBlockMagic, SIZE_MAX, c.threads),
        FindMagics(data.data(), data.size(), from, to, kBlockMagic));
    EXPECT_EQ(
        FindMagicsOnThreads(data.data(), data.size(), from, to, kEndMagic, SIZE_MAX, c.threads),
        std::vector<uint64_t>{});
  }
}

// Every bit where `magic` starts in [from, to), read bit by bit.
std::vector<uint64_t> BitByBit(const Bytes& data, uint64_t from, uint64_t to, uint64_t magic) {
  const BitReader reader(data.data(), data.size());
  std::vector<uint64_t> found;
  for (uint64_t bit = from; bit < to && bit + kMagicBits <= data.size() * 8ull; ++bit) {
    if (reader.PeekAt(bit, kMagicBits) == magic) {
      found.push_back(bit);
    }
  }
  return found;
}

// A chunk's bounds fall on any bit, and a stream may end right after a magic: a magic at every
// start in short streams, the bounds at and around it, the stream's last 48 bits among them.
TEST(Bzip2MagicScan, BoundsAndStreamEndsAtEveryBitMatchABitByBitSearch) {
  for (const uint64_t magic : {kBlockMagic, kEndMagic}) {
    for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x59}}) {
      for (size_t size = 5; size <= 17; ++size) {
        const uint64_t bits = size * 8ull;
        for (uint64_t at = 0; at + kMagicBits <= bits; ++at) {
          Bytes data(size, fill);
          // The magic written over the fill at bit `at`, the fill's bits kept around it.
          for (unsigned i = 0; i < kMagicBits; ++i) {
            const uint64_t bit = at + i;
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
            const bool one = (magic >> (kMagicBits - 1 - i)) & 1;
            data[bit / 8] =
                static_cast<uint8_t>(one ? data[bit / 8] | mask : data[bit / 8] & ~mask);
          }
          for (const uint64_t from : {uint64_t{0}, at > 0 ? at - 1 : 0, at, at + 1}) {
            for (const uint64_t to :
                 {at, at + 1, at + 2, bits - kMagicBits, bits - kMagicBits + 1, bits, bits + 9}) {
              ASSERT_EQ(FindMagics(data.data(), data.size(), from, to, magic),
                        BitByBit(data, from, to, magic))
                  << std::hex << magic << std::dec << ", " << size << " bytes of " << int{fill}
                  << ", magic at " << at << ", [" << from << ", " << to << ")";
            }
          }
        }
      }
    }
  }
}

// A magic that matches at every bit (zeros in zeros): each of them, once and in order, in the
// serial search and across the chunks' edges.
TEST(Bzip2MagicScan, AMagicAtEveryBitIsListedInOrder) {
  const Bytes zeros(2 * kMinChunkBytes + 11, 0);
  const uint64_t bits = zeros.size() * 8ull;
  for (const uint64_t from : {uint64_t{0}, uint64_t{5}, uint64_t{8 * kMinChunkBytes - 3}}) {
    const uint64_t to = from + 70;
    EXPECT_EQ(FindMagics(zeros.data(), zeros.size(), from, to, 0), BitByBit(zeros, from, to, 0));
  }
  std::vector<uint64_t> every(bits - kMagicBits + 1);
  for (uint64_t bit = 0; bit < every.size(); ++bit) {
    every[bit] = bit;
  }
  EXPECT_EQ(FindMagicsOnThreads(zeros.data(), zeros.size(), 0, bits, 0, SIZE_MAX, 2), every);
}

TEST(Bzip2MagicScan, StreamBytesWithoutPlantedMagicsGiveTheSerialList) {
  std::mt19937 rng(17);
  Bytes data(7 * kMinChunkBytes + 5);
  for (uint8_t& b : data) {
    // Few distinct bytes, so that the magic's bytes turn up by chance without the whole magic.
    b = static_cast<uint8_t>(std::array<uint8_t, 4>{0x31, 0x41, 0x59, 0x26}[rng() % 4]);
  }
  const uint64_t bits = data.size() * 8ull;
  for (const unsigned threads : {2u, 7u, 15u}) {
    EXPECT_EQ(
        FindMagicsOnThreads(data.data(), data.size(), 0, bits, kBlockMagic, SIZE_MAX, threads),
        FindMagics(data.data(), data.size(), 0, bits, kBlockMagic))
        << threads;
  }
}

TEST(Bzip2MagicScan, MoreThanTheMostAskedForGivesOneMoreOfThem) {
  std::vector<uint64_t> planted;
  const Bytes data = Planted(4 * kMinChunkBytes, 6, 61, planted);
  const uint64_t bits = data.size() * 8ull;
  for (const size_t most : {size_t{0}, size_t{5}, planted.size() - 1}) {
    const std::vector<uint64_t> found =
        FindMagicsOnThreads(data.data(), data.size(), 0, bits, kBlockMagic, most, 8);
    EXPECT_EQ(found.size(), most + 1) << most;
    for (const uint64_t bit : found) {
      EXPECT_TRUE(std::binary_search(planted.begin(), planted.end(), bit)) << bit;
    }
  }
  EXPECT_EQ(FindMagicsOnThreads(data.data(), data.size(), 0, bits, kBlockMagic, planted.size(), 8),
            planted);
}

TEST(Bzip2MagicScan, WithNoThreadGrantedTheCallerScansAlone) {
  std::vector<uint64_t> planted;
  const Bytes data = Planted(5 * kMinChunkBytes, 4, 59, planted);
  const RefuseThreadsForTesting refuse(0);
  EXPECT_EQ(FindMagicsOnThreads(data.data(), data.size(), 0, data.size() * 8ull, kBlockMagic,
                                SIZE_MAX, 15),
            planted);
}

}  // namespace
}  // namespace tess::bzip2
