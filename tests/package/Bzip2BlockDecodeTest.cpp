// The block-parallel bzip2 decode held against libbz2's one-shot decode: for good streams it
// must take them apart and give the same bytes; for damaged, truncated or mislabelled ones the
// decode as a whole must answer exactly as the one-shot decode does.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Bzip2Reference.h"
#include "package/Bzip2BlockDecode.h"
#include "package/Bzip2Blocks.h"

namespace tess::bzip2 {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr unsigned kThreads = 4;

Bytes Noise(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& b : out) {
    b = static_cast<uint8_t>(rng());
  }
  return out;
}

// Runs of 1 to `longest` equal bytes: block boundaries fall inside runs, and runs longer than
// the 255 a run-length code holds are split across codes.
Bytes Runs(size_t size, unsigned longest, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    out.insert(out.end(), 1 + rng() % longest, static_cast<uint8_t>(rng() % 7));
  }
  out.resize(size);
  return out;
}

// Random bytes drawn from a set chosen so that each block's table of the bytes in use spells the
// block magic: a block start appears in the middle of every block's coded data.
Bytes FalseMagicInside(size_t size, uint32_t seed) {
  // Sixteen ranges of sixteen bytes, all in use; a range's map has bit 15 - j for byte j.
  uint16_t maps[16];
  for (uint16_t& map : maps) {
    map = 0x8001;
  }
  maps[0] = 0x3141;
  maps[1] = 0x5926;
  maps[2] = 0x5359;
  Bytes alphabet;
  for (int range = 0; range < 16; ++range) {
    for (int j = 0; j < 16; ++j) {
      if (maps[range] & (0x8000 >> j)) {
        alphabet.push_back(static_cast<uint8_t>(range * 16 + j));
      }
    }
  }
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& b : out) {
    b = alphabet[rng() % alphabet.size()];
  }
  return out;
}

// The one-shot decode into a buffer of exactly `size` bytes.
bool Whole(const Bytes& stream, size_t size, Bytes& out) {
  out.assign(size > 0 ? size : 1, 0);
  return DecodeWhole(stream.data(), stream.size(), out.data(), size) == StreamResult::Decoded;
}

struct GoodCase {
  const char* what;
  int level;
  std::function<Bytes()> make;
};

TEST(Bzip2BlockDecode, TakesGoodStreamsApartAndGivesTheOneShotBytes) {
  const std::vector<GoodCase> cases = {
      {"two blocks of text", 1, [] { return testing::WordText(150000, 1); }},
      {"a full block and a few bytes", 1,
       [] { return testing::WordText(MaxBlockBytes(1) + 100, 2); }},
      {"many blocks of text", 1, [] { return testing::WordText(900000, 3); }},
      {"random bytes", 1, [] { return Noise(450000, 4); }},
      {"runs across block boundaries", 1, [] { return Runs(6000000, 600, 5); }},
      {"a false block magic inside each block", 1, [] { return FalseMagicInside(350000, 6); }},
      {"two blocks of the best level", 9, [] { return testing::WordText(1300000, 7); }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes input = c.make();
    const Bytes stream = testing::LibBz2Compress(input, c.level);
    const size_t blocks = BlockStarts(input.data(), input.size(), c.level).size();
    ASSERT_GE(blocks, 2u);
    const std::vector<uint64_t> magics =
        FindMagics(stream.data(), stream.size(), kHeaderBits, stream.size() * 8ull, kBlockMagic);
    if (std::string(c.what).find("false") != std::string::npos) {
      ASSERT_GT(magics.size(), blocks) << "the case should hold a block magic inside coded data";
    } else {
      EXPECT_EQ(magics.size(), blocks);
    }
    Bytes out(input.size());
    ASSERT_TRUE(DecodeBlocksApart(stream.data(), stream.size(), out.data(), out.size(), kThreads));
    EXPECT_TRUE(out == input);
    // One thread takes the same path through the pieces.
    Bytes alone(input.size());
    ASSERT_TRUE(DecodeBlocksApart(stream.data(), stream.size(), alone.data(), alone.size(), 1));
    EXPECT_TRUE(alone == input);
  }
}

TEST(Bzip2BlockDecode, LeavesSingleBlocksToTheOneShotDecode) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{70000}}) {
    const Bytes input = testing::WordText(size, 8);
    const Bytes stream = testing::LibBz2Compress(input, 1);
    Bytes out(input.size() + 1);
    EXPECT_FALSE(DecodeBlocksApart(stream.data(), stream.size(), out.data(), input.size(), 4))
        << size;
    EXPECT_EQ(DecodeStream(stream.data(), stream.size(), out.data(), input.size(), 4),
              StreamResult::Decoded)
        << size;
    EXPECT_TRUE(std::equal(input.begin(), input.end(), out.begin())) << size;
  }
}

// What the whole decode makes of a stream, as the installer sees it: success and the bytes.
void ExpectSameAsOneShot(const Bytes& stream, size_t size, const std::string& what) {
  Bytes expected;
  const bool expectedOk = Whole(stream, size, expected);
  Bytes out(size > 0 ? size : 1, 0);
  const bool ok = DecodeStream(stream.data(), stream.size(), out.data(), size, kThreads) ==
                  StreamResult::Decoded;
  EXPECT_EQ(ok, expectedOk) << what;
  if (ok && expectedOk) {
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + size, expected.begin())) << what;
  }
}

TEST(Bzip2BlockDecode, DamagedStreamsFailOrPassAsTheOneShotDecode) {
  const Bytes input = Runs(1000000, 40, 9);
  const Bytes stream = testing::LibBz2Compress(input, 1);
  const std::vector<uint64_t> starts =
      FindMagics(stream.data(), stream.size(), kHeaderBits, stream.size() * 8ull, kBlockMagic);
  ASSERT_GE(starts.size(), 3u);
  const uint64_t bits = stream.size() * 8ull;
  const std::vector<uint64_t> ends =
      FindMagics(stream.data(), stream.size(), bits - 88, bits, kEndMagic);
  ASSERT_EQ(ends.size(), 1u);
  const uint64_t endMagic = ends.front();
  auto flipped = [&](uint64_t bit) {
    Bytes bad = stream;
    bad[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    return bad;
  };
  // A bit in each block's magic, CRC and coded data.
  for (size_t i = 0; i < starts.size(); ++i) {
    const uint64_t end = i + 1 < starts.size() ? starts[i + 1] : endMagic;
    for (const uint64_t bit :
         {starts[i] + 5, starts[i] + kMagicBits + 3, (starts[i] + end) / 2, end - 1}) {
      ExpectSameAsOneShot(flipped(bit), input.size(),
                          "block " + std::to_string(i) + " bit " + std::to_string(bit));
    }
  }
  // The header's level, the end magic and the combined CRC.
  ExpectSameAsOneShot(flipped(3 * 8 + 7), input.size(), "level digit");
  ExpectSameAsOneShot(flipped(endMagic + 20), input.size(), "end magic");
  ExpectSameAsOneShot(flipped(endMagic + kMagicBits + 10), input.size(), "combined CRC");
  // Cut short anywhere, and with bytes after the end (which the one-shot decode ignores).
  for (const size_t cut : std::vector<size_t>{
           static_cast<size_t>(starts[1] / 8), static_cast<size_t>(starts[1] / 8 + 1),
           static_cast<size_t>(starts.back() / 8 + 100), stream.size() - 5, stream.size() - 1}) {
    const Bytes shorter(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
    ExpectSameAsOneShot(shorter, input.size(), "cut at byte " + std::to_string(cut));
  }
  Bytes longer = stream;
  longer.insert(longer.end(), {0x42, 0x5A, 0x68, 0x39, 0x00});
  ExpectSameAsOneShot(longer, input.size(), "bytes after the end");
  // An announced size other than the stream's.
  ExpectSameAsOneShot(stream, input.size() - 1, "one byte less announced");
  ExpectSameAsOneShot(stream, input.size() + 1, "one byte more announced");
  ExpectSameAsOneShot(stream, 1000, "a block's worth less announced");
}

TEST(Bzip2BlockDecode, FindsMagicsAtEveryBitOffset) {
  for (unsigned shift = 0; shift < 8; ++shift) {
    Bytes data(40, 0);
    BitWriter writer(data);
    writer.Put(0, shift + 3);
    writer.Put(kBlockMagic, kMagicBits);
    writer.Put(0, 61);
    writer.Put(kBlockMagic, kMagicBits);
    writer.Put(0, 9);
    const uint64_t first = 40 * 8 + shift + 3;
    EXPECT_EQ(FindMagics(data.data(), data.size(), 0, data.size() * 8ull, kBlockMagic),
              (std::vector<uint64_t>{first, first + 48 + 61}))
        << shift;
    // The bounds: a magic starting before `from` or at `to` is not one.
    EXPECT_EQ(FindMagics(data.data(), data.size(), first + 1, first + 48 + 61, kBlockMagic),
              std::vector<uint64_t>{})
        << shift;
  }
}

}  // namespace
}  // namespace tess::bzip2
