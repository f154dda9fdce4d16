// Our bzip2 block encoder held against libbz2's one-shot compression, byte for byte: inputs about
// the run-length stage's edges, every byte value, random, text and the sample product's kinds of
// content, each number of Huffman tables, a code too long for the limit; and what it declines
// (periodic blocks, more than one block), which the block pool still gives as libbz2 does.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Bzip2Reference.h"
#include "compress/Bzip2BlockEncoder.h"
#include "compress/Bzip2ParallelCompress.h"
#include "package/Bzip2Blocks.h"

namespace tess::bzip2 {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kLimit = MaxBlockBytes(kBestLevel);

Bytes Random(size_t size, uint32_t seed, unsigned alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& byte : out) {
    byte = static_cast<uint8_t>(rng() % alphabet);
  }
  return out;
}

Bytes Repeated(const std::string& unit, size_t size) {
  Bytes out;
  while (out.size() < size) {
    out.insert(out.end(), unit.begin(), unit.end());
  }
  out.resize(size);
  return out;
}

// Sentences drawn from a small pool, as the sample's documentation is made.
Bytes PoolText(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  const char* words[] = {"probe", "volume", "render", "patient", "gain", "depth", "the",
                         "scan",  "frame",  "clinic", "preset",  "of",   "image", "and"};
  std::vector<std::string> pool;
  for (int i = 0; i < 60; ++i) {
    std::string sentence;
    for (unsigned w = 0; w < 5 + rng() % 9; ++w) {
      sentence += std::string(sentence.empty() ? "" : " ") + words[rng() % 14];
    }
    pool.push_back(sentence + ".");
  }
  std::string text;
  while (text.size() < size) {
    text += pool[rng() % pool.size()] + (rng() % 3 == 0 ? "\r\n" : " ");
  }
  return Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}

// Rows that are shifted copies of one smooth row with a patch of noise, as the sample's images.
Bytes ImageRows(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes row(512);
  for (size_t i = 0; i < row.size(); ++i) {
    row[i] = static_cast<uint8_t>(static_cast<int>(128 + 100 * std::sin(i / 23.0)) & 255);
  }
  Bytes out;
  size_t shift = 0;
  while (out.size() < size) {
    shift = (shift + rng() % 6) % row.size();
    const size_t spot = rng() % (row.size() - 16);
    for (size_t i = 0; i < row.size(); ++i) {
      const uint8_t pixel = row[(i + shift) % row.size()];
      out.push_back(i >= spot && i < spot + 16 ? static_cast<uint8_t>(rng()) : pixel);
    }
  }
  out.resize(size);
  return out;
}

// A few instruction-like patterns with varying operands, as the sample's programs.
Bytes ProgramLike(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Bytes> patterns;
  for (int i = 0; i < 64; ++i) {
    patterns.push_back(Random(3 + rng() % 7, seed + 100 + i));
  }
  Bytes out(60, 0);
  while (out.size() < size) {
    const Bytes& pattern = patterns[rng() % patterns.size()];
    out.insert(out.end(), pattern.begin(), pattern.end());
    for (unsigned i = 0; i < rng() % 3; ++i) {
      out.push_back(static_cast<uint8_t>(rng()));
    }
  }
  out.resize(size);
  return out;
}

// Bytes 'A' + k with k geometric (one half each step): Huffman lengths grow by one per symbol,
// past the limit of 17, so libbz2 scales its counts down and builds again.
Bytes Geometric(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    int k = 0;
    while (k < 40 && (rng() & 1) != 0) {
      ++k;
    }
    out.push_back(static_cast<uint8_t>('A' + k));
  }
  return out;
}

// The number of Huffman tables of the stream's first block: 3 bits after the bytes-in-use map.
unsigned TablesOf(const Bytes& stream) {
  BitReader reader(stream.data(), stream.size());
  reader.Seek(kHeaderBits + kMagicBits + kCrcBits + 1 + 24);
  const uint64_t ranges = reader.Read(16);
  for (int r = 0; r < 16; ++r) {
    if ((ranges >> r) & 1) {
      reader.Read(16);
    }
  }
  return static_cast<unsigned>(reader.Read(3));
}

struct Case {
  std::string name;
  Bytes input;
  unsigned tables = 0;  // the tables the stream must use; 0: any
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {{"empty", {}}, {"one byte", {'x'}}, {"two bytes", {'x', 'y'}}};
  // Runs about the run-length stage's edges: 4 bytes and a count from 4 on, 255 in one count.
  for (size_t run : {1u, 2u, 3u, 4u, 5u, 254u, 255u, 256u, 258u, 259u, 260u, 300u, 510u, 511u}) {
    Bytes input = {'<'};
    input.insert(input.end(), run, 'r');
    input.push_back('>');
    cases.push_back({"run of " + std::to_string(run), input});
  }
  Bytes everyByte(256);
  for (int i = 0; i < 256; ++i) {
    everyByte[i] = static_cast<uint8_t>(i);
  }
  cases.push_back({"every byte value", everyByte});
  cases.push_back({"every byte value, backwards", Bytes(everyByte.rbegin(), everyByte.rend())});
  cases.push_back({"random 1000", Random(1000, 1)});
  cases.push_back(
      {"random, a full block", testing::NoRuns(kLimit + 1, 2)});  // the most one block takes
  cases.push_back({"four letters", Random(300'000, 3, 4)});
  cases.push_back({"sentence pool", PoolText(kLimit - 1000, 4)});
  cases.push_back({"image rows", ImageRows(800'000, 5)});
  cases.push_back({"program-like", ProgramLike(700'000, 6)});
  cases.push_back({"counts scaled", Geometric(800'000, 7)});
  cases.push_back({"zeros, not whole runs", Bytes(100'000, 0)});  // ends in a short run
  // The number of tables follows the number of move-to-front values (random bytes give about
  // one per byte): below 200, 600, 1200, 2400, and above.
  cases.push_back({"2 tables", Random(150, 8), 2});
  cases.push_back({"3 tables", Random(450, 9), 3});
  cases.push_back({"4 tables", Random(1000, 10), 4});
  cases.push_back({"5 tables", Random(2000, 11), 5});
  cases.push_back({"6 tables", Random(3000, 12), 6});
  return cases;
}

TEST(Bzip2BlockEncoder, WritesLibbz2sStreamByteForByte) {
  BlockEncoder encoder;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes stream;
    ASSERT_TRUE(encoder.EncodeStream(c.input.data(), c.input.size(), stream));
    const Bytes expected = testing::LibBz2Compress(c.input);
    EXPECT_TRUE(stream == expected) << stream.size() << " bytes, libbz2 " << expected.size();
    if (c.tables != 0) {
      EXPECT_EQ(TablesOf(stream), c.tables);
    }
  }
}

TEST(Bzip2BlockEncoder, MatchesLibbz2OnManySmallInputs) {
  // Short inputs over few symbols with runs: many equal rotations but one, zero runs of every
  // length, ties everywhere in the Huffman tables.
  BlockEncoder encoder;
  std::mt19937 rng(20261219);
  for (int i = 0; i < 400; ++i) {
    const unsigned alphabet = 1 + rng() % 5;
    Bytes input;
    const size_t size = rng() % 4000;
    while (input.size() < size) {
      input.insert(input.end(), 1 + rng() % (rng() % 4 == 0 ? 300 : 3),
                   static_cast<uint8_t>('a' + rng() % alphabet));
    }
    Bytes stream;
    if (!encoder.EncodeStream(input.data(), input.size(), stream)) {
      continue;  // periodic: declined, as the next test shows
    }
    ASSERT_TRUE(stream == testing::LibBz2Compress(input))
        << "input " << i << ", " << input.size() << " bytes";
  }
}

TEST(Bzip2BlockEncoder, DeclinesPeriodicBlocksAndSeveralBlocksAndThePoolStillMatches) {
  const std::vector<Case> declined = {
      {"ab repeated", Repeated("ab", 10'000)},
      {"zeros in whole runs of 255", Bytes(255 * 3000, 0)},  // 0 0 0 0 251, 3000 times
      {"a period of 7", Repeated("bzip2, ", 7 * 40'000)},
      {"one byte over a block", testing::NoRuns(kLimit + 2, 13)},
      {"two blocks of text", PoolText(2 * kLimit, 14)},
  };
  BlockEncoder encoder;
  Bzip2BlockPool pool(2);
  for (const Case& c : declined) {
    SCOPED_TRACE(c.name);
    const bool severalBlocks = BlockStarts(c.input.data(), c.input.size(), kBestLevel).size() > 1;
    EXPECT_EQ(severalBlocks, c.name.find("block") != std::string::npos);
    Bytes stream;
    EXPECT_FALSE(encoder.EncodeStream(c.input.data(), c.input.size(), stream));
    ASSERT_TRUE(pool.Compress(c.input.data(), c.input.size(), stream));
    EXPECT_TRUE(stream == testing::LibBz2Compress(c.input));
  }
}

TEST(Bzip2BlockEncoder, BlockCrcIsLibbz2s) {
  // A one-block stream carries the block's CRC after its magic: the check value of the text.
  const std::string text = "123456789";
  EXPECT_EQ(BlockCrc(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xfc891918u);
  const Bytes input(text.begin(), text.end());
  const Bytes stream = testing::LibBz2Compress(input);
  BlockBits block;
  ASSERT_TRUE(OneBlockOf(stream.data(), stream.size(), block));
  EXPECT_EQ(block.crc, BlockCrc(input.data(), input.size()));
}

}  // namespace
}  // namespace tess::bzip2
