// The bzip2 bit layer held against libbz2 itself: blocks cut out of its multi-block streams
// decompress alone to exactly the input ranges BlockStarts predicts, and its one-block streams
// are taken apart and rebuilt bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Bzip2Reference.h"
#include "package/Bzip2Blocks.h"

namespace tess::bzip2 {
namespace {

using Bytes = std::vector<uint8_t>;

// The bits of a byte vector one by one, the reference the bit writer is held to.
std::vector<bool> BitsOf(const Bytes& bytes, uint64_t count) {
  std::vector<bool> bits;
  for (uint64_t i = 0; i < count; ++i) {
    // Bits count from the top of each byte: bit 0 is 0x80 of byte 0, and bit 10 is byte 1 shifted
    // right by 5.
    bits.push_back((bytes[i / 8] >> (7 - i % 8)) & 1);
  }
  return bits;
}

TEST(Bzip2Bits, WriterAppendsAnyBitRangeAtAnyOffset) {
  std::mt19937 rng(7);
  Bytes source(300);
  for (uint8_t& b : source) {
    b = static_cast<uint8_t>(rng());
  }
  const std::vector<bool> sourceBits = BitsOf(source, source.size() * 8);
  for (unsigned lead : {0u, 1u, 3u, 7u, 8u, 13u}) {
    for (uint64_t first : {0ull, 5ull, 8ull, 31ull}) {
      // The furthest range ends at bit 31 + 2001 = 2032, inside the 2400 bits of the source.
      for (uint64_t count : {0ull, 1ull, 7ull, 8ull, 55ull, 56ull, 57ull, 1000ull, 2001ull}) {
        Bytes out;
        BitWriter writer(out);
        std::vector<bool> expected;
        for (unsigned i = 0; i < lead; ++i) {
          writer.Put(i % 2, 1);
          expected.push_back(i % 2);
        }
        writer.Copy(source.data(), first, count);
        expected.insert(expected.end(), sourceBits.begin() + first,
                        sourceBits.begin() + first + count);
        writer.Put(0x2D, 6);  // and the writer goes on at the right bit afterwards
        for (int i = 5; i >= 0; --i) {
          expected.push_back((0x2D >> i) & 1);
        }
        ASSERT_EQ(writer.BitCount(), expected.size());
        ASSERT_EQ(out.size(), (expected.size() + 7) / 8);
        EXPECT_EQ(BitsOf(out, expected.size()), expected)
            << "lead " << lead << " first " << first << " count " << count;
        // The unused low bits of the last byte must be zero. With 13 bits written, 3 are left over
        // and the mask is 7; for a whole number of bytes the outer % 8 makes the mask 0. `out` is
        // never empty here because of the six marker bits.
        EXPECT_EQ(out.back() & ((1u << ((8 - expected.size() % 8) % 8)) - 1), 0u);
      }
    }
  }
}

TEST(Bzip2Bits, ReaderReadsWhatTheWriterPut) {
  Bytes out;
  BitWriter writer(out);
  // The widths add up to 144 bits, exactly 18 bytes, so nothing is left for the last Has(8). The
  // 57-bit value starts at bit 84, in the middle of a byte, and spans eight bytes.
  const std::vector<std::pair<uint64_t, unsigned>> values = {
      {1, 1}, {kBlockMagic, kMagicBits},  {0xDEADBEEF, 32},
      {0, 3}, {0x1FFFFFFFFFFFFFFull, 57}, {5, 3}};
  for (const auto& [value, count] : values) {
    writer.Put(value, count);
  }
  BitReader reader(out.data(), out.size());
  for (const auto& [value, count] : values) {
    ASSERT_TRUE(reader.Has(count));
    EXPECT_EQ(reader.Read(count), value);
  }
  EXPECT_EQ(reader.Position(), writer.BitCount());
  EXPECT_FALSE(reader.Has(8));
}

// Inputs for which libbz2 makes several blocks.
std::vector<std::pair<std::string, Bytes>> MultiBlockInputs() {
  std::vector<std::pair<std::string, Bytes>> inputs;
  std::mt19937 rng(11);
  Bytes random(2 * MaxBlockBytes(kBestLevel) + 12345);
  for (uint8_t& b : random) {
    b = static_cast<uint8_t>(rng());
  }
  inputs.emplace_back("random", random);
  // About 235,295 runs at 5 bytes make some 1,176,000 coded bytes, more than one 900k block holds.
  inputs.emplace_back("zeros", Bytes(60'000'000, 0));  // 255-byte runs, 5 coded bytes each
  // Short runs (4 equal bytes code as 5) and runs about the 255 that one count holds.
  Bytes runs;
  while (runs.size() < 16'000'000) {
    const size_t length = rng() % 5 != 0 ? 1 + rng() % 6 : 250 + rng() % 11;
    // With only three values, neighbouring runs often join into longer ones.
    runs.insert(runs.end(), length, static_cast<uint8_t>(rng() % 3));
  }
  inputs.emplace_back("runs", runs);
  return inputs;
}

TEST(Bzip2Bits, BlockStartsAreWhereLibbz2CutsItsBlocks) {
  for (const auto& [name, input] : MultiBlockInputs()) {
    SCOPED_TRACE(name);
    const Bytes stream = testing::LibBz2Compress(input);
    const std::vector<size_t> starts = BlockStarts(input.data(), input.size(), kBestLevel);
    ASSERT_GT(starts.size(), 1u);
    // The blocks of the stream, from one magic to the next and the last to the end magic.
    std::vector<uint64_t> magics;
    for (uint64_t bit = FindMagic(stream.data(), stream.size(), 0, kBlockMagic);
         bit < stream.size() * 8ull;
         bit = FindMagic(stream.data(), stream.size(), bit + 1, kBlockMagic)) {
      magics.push_back(bit);
    }
    const uint64_t end = FindMagic(stream.data(), stream.size(), magics.back(), kEndMagic);
    ASSERT_EQ(magics.size(), starts.size());
    EXPECT_EQ(magics[0], kHeaderBits);
    magics.push_back(end);
    uint32_t combined = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      const Bytes block = OneBlockStream(stream.data(), magics[i], magics[i + 1], kBestLevel);
      const size_t last = i + 1 < starts.size() ? starts[i + 1] : input.size();
      Bytes decoded;
      ASSERT_TRUE(testing::LibBz2Decompress(block, last - starts[i], decoded)) << "block " << i;
      EXPECT_TRUE(decoded == Bytes(input.begin() + starts[i], input.begin() + last))
          << "block " << i;
      combined = CombineCrc(
          combined,
          static_cast<uint32_t>(
              BitReader(stream.data(), stream.size()).PeekAt(magics[i] + kMagicBits, kCrcBits)));
    }
    EXPECT_EQ(BitReader(stream.data(), stream.size()).PeekAt(end + kMagicBits, kCrcBits), combined);
  }
}

TEST(Bzip2Bits, OneBlockStreamIsTakenApartAndRebuiltExactly) {
  const std::vector<Bytes> inputs = {Bytes{'x'}, Bytes(1000, 'a'), Bytes{'a', 'b', 'c', 'a', 'b'},
                                     Bytes(MaxBlockBytes(kBestLevel), 0x5A)};
  for (const Bytes& input : inputs) {
    const Bytes stream = testing::LibBz2Compress(input);
    BlockBits block;
    ASSERT_TRUE(OneBlockOf(stream.data(), stream.size(), block));
    EXPECT_EQ(block.begin, kHeaderBits);
    EXPECT_EQ(FindMagic(stream.data(), stream.size(), 0, kEndMagic), block.end);
    EXPECT_EQ(OneBlockStream(stream.data(), block.begin, block.end, kBestLevel), stream);
  }
}

TEST(Bzip2Bits, OneBlockOfRefusesWhatIsNotOneBlock) {
  const Bytes empty = testing::LibBz2Compress({});
  const Bytes text = testing::LibBz2Compress(Bytes(5000, 'q'));
  BlockBits block;
  EXPECT_FALSE(OneBlockOf(empty.data(), empty.size(), block));  // no block at all
  Bytes badCrc = text;
  badCrc[badCrc.size() - 2] ^= 0x10;
  EXPECT_FALSE(OneBlockOf(badCrc.data(), badCrc.size(), block));
  Bytes badHeader = text;
  badHeader[0] = 'b';
  EXPECT_FALSE(OneBlockOf(badHeader.data(), badHeader.size(), block));
  EXPECT_FALSE(OneBlockOf(text.data(), 20, block));
}

}  // namespace
}  // namespace tess::bzip2
