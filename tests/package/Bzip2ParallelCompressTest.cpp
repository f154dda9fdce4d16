// Block-parallel compression, and the same on one thread, give the stream of libbz2's one-shot
// call byte for byte, whatever the input (block boundaries inside and beside runs, sizes about
// whole blocks) and whatever the number of threads and callers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Bzip2Reference.h"
#include "TestPackage.h"
#include "compress/Bzip2BlockCuts.h"
#include "compress/Bzip2ParallelCompress.h"
#include "compress/PayloadEncoder.h"
#include "compress/PayloadSealer.h"
#include "package/Blowfish.h"
#include "package/Bzip2Blocks.h"
#include "package/Md5.h"
#include "package/WorkerThreads.h"

namespace tess {
namespace {

using testing::Bytes;

constexpr size_t kLimit = bzip2::MaxBlockBytes(bzip2::kBestLevel);

Bytes Text(size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) {
    text += "line " + std::to_string(line) + " of the clinic's notes, " +
            std::to_string(line * 7 % 13) + " words\r\n";
  }
  return Bytes(text.begin(), text.begin() + size);
}

struct Case {
  std::string name;
  Bytes input;
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {{"empty", {}}, {"one byte", {'x'}}, {"text", Text(3'000'000)}};
  cases.push_back({"random", testing::NoRuns(2'500'000, 1)});
  cases.push_back({"zeros", Bytes(100'000'000, 0)});  // runs of 255 across two block boundaries
  for (size_t blocks = 1; blocks <= 3; ++blocks) {
    for (int delta : {-1, 0, 1, 2}) {
      cases.push_back({std::to_string(blocks) + " blocks " + std::to_string(delta),
                       testing::NoRuns(blocks * kLimit + delta, static_cast<uint32_t>(blocks))});
    }
  }
  // A run about the 255 one count holds, right where the first block fills: wholly in the next
  // block, closing the block after it, or split at its 255th byte between the two.
  for (size_t before : {kLimit - 3, kLimit - 1, kLimit}) {
    for (size_t run : {250u, 255u, 256u, 258u, 260u}) {
      Bytes input = testing::NoRuns(before, 5);
      const uint8_t value = static_cast<uint8_t>(input.back() + 1);
      input.insert(input.end(), run, value);
      const Bytes after = testing::NoRuns(1000, 6);
      input.insert(input.end(), after.begin() + (after[0] == value), after.end());
      cases.push_back({"run " + std::to_string(run) + " after " + std::to_string(before), input});
    }
  }
  return cases;
}

TEST(Bzip2ParallelCompress, SameStreamAsOneShotLibbz2) {
  Bzip2BlockPool pool(4);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes expected, got, inTurn;
    ASSERT_TRUE(Bzip2CompressOneShot(c.input.data(), c.input.size(), expected));
    ASSERT_TRUE(pool.Compress(c.input.data(), c.input.size(), got));
    EXPECT_TRUE(got == expected) << got.size() << " bytes, libbz2 " << expected.size();
    ASSERT_TRUE(Bzip2Compress(c.input.data(), c.input.size(), inTurn));
    EXPECT_TRUE(inTurn == expected) << "on one thread: " << inTurn.size() << " bytes";
  }
}

// Six callers of four blocks each at once on `pool`: each gets libbz2's stream of its own input.
void ExpectEachCallersOwnStream(Bzip2BlockPool& pool) {
  std::vector<Bytes> inputs, expected(6), got(6);
  for (uint32_t i = 0; i < 6; ++i) {
    inputs.push_back(i % 2 == 0 ? testing::NoRuns(3 * kLimit + 77 * i, 10 + i)
                                : Text(4 * kLimit + i));
    ASSERT_TRUE(Bzip2CompressOneShot(inputs[i].data(), inputs[i].size(), expected[i]));
  }
  std::vector<std::thread> callers;
  bool ok[6] = {};
  for (size_t i = 0; i < 6; ++i) {
    callers.emplace_back(
        [&, i] { ok[i] = pool.Compress(inputs[i].data(), inputs[i].size(), got[i]); });
  }
  for (std::thread& caller : callers) {
    caller.join();
  }
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(ok[i]);
    EXPECT_TRUE(got[i] == expected[i]) << "caller " << i;
  }
}

TEST(Bzip2ParallelCompress, ManyCallersOnFewThreadsGetTheirOwnStreams) {
  // On one and two threads: more blocks wanted than the pool holds.
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    Bzip2BlockPool pool(threads);
    ExpectEachCallersOwnStream(pool);
  }
}

// A pool of four whose threads the system refuses, all of them or all but one: the callers
// compress with what it got, or themselves, into the same streams.
TEST(Bzip2ParallelCompress, ThreadsTheSystemRefusesChangeNoStream) {
  for (unsigned granted : {0u, 1u}) {
    SCOPED_TRACE(granted);
    const RefuseThreadsForTesting refuse(granted);
    Bzip2BlockPool pool(4);
    ExpectEachCallersOwnStream(pool);
    EXPECT_EQ(refuse.Refused(), 1u);
  }
}

TEST(Bzip2ParallelCompress, PayloadsAreTheSameWithAndWithoutThePool) {
  uint8_t key[32], iv[8];
  for (uint8_t i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(0x5A ^ (i * 13));
  }
  std::memset(iv, 0x42, sizeof iv);
  Bzip2BlockPool pool(3);
  for (const Bytes& content :
       {Text(2 * kLimit + 9), testing::NoRuns(3 * kLimit, 4), Bytes(300, 'z')}) {
    Bytes alone, pooled;
    PackageDescriptor one{}, other{};
    ASSERT_TRUE(EncodePayload(content, key, iv, alone, one));
    ASSERT_TRUE(EncodePayload(content, key, iv, pooled, other, &pool));
    EXPECT_TRUE(alone == pooled);
    // Both are libbz2's stream, enciphered (or the content, when the stream is not shorter):
    // deciphered, the payload starts with those bytes.
    Bytes expected, plain = alone;
    ASSERT_TRUE(Bzip2CompressOneShot(content.data(), content.size(), expected));
    if (expected.size() >= content.size()) {
      expected = content;
    }
    Blowfish cipher;
    cipher.SetKey(key, sizeof key);
    cipher.DecryptCbc(plain.data(), plain.size() / 8 * 8, iv);
    ASSERT_GE(plain.size(), expected.size());
    EXPECT_TRUE(Bytes(plain.begin(), plain.begin() + expected.size()) == expected);
    EXPECT_EQ(std::memcmp(one.digest, other.digest, sizeof one.digest), 0);
  }
}

// Found a few blocks at a time, the cuts are those of one scan of the whole input: across runs
// that span a window's end, and in a long run of zeros that codes far more than a window holds.
TEST(Bzip2BlockCuts, SameStartsAsOneScan) {
  std::vector<Case> cases = Cases();
  Bytes runs = Text(9 * kLimit);
  for (size_t at = 4 * kLimit - 300; at < runs.size(); at += 2 * kLimit + 77) {
    std::fill(runs.begin() + static_cast<ptrdiff_t>(at),
              runs.begin() + static_cast<ptrdiff_t>(at) + 600, 'r');
  }
  cases.push_back({"runs about the windows' ends", runs});
  for (const Case& c : cases) {
    bzip2::BlockCuts cuts(c.input.data(), c.input.size());
    std::vector<size_t> starts;
    for (size_t known = 0; !cuts.Complete();) {
      cuts.Extend();
      ASSERT_TRUE(cuts.Complete() || cuts.Known() > known) << c.name;
      for (; known < cuts.Known(); ++known) {
        starts.push_back(cuts.Start(known));
        EXPECT_EQ(cuts.End(known), known + 1 < cuts.Known() || !cuts.Complete()
                                       ? cuts.Start(known + 1)
                                       : c.input.size())
            << c.name;
      }
    }
    EXPECT_EQ(starts, bzip2::BlockStarts(c.input.data(), c.input.size(), bzip2::kBestLevel))
        << c.name;
  }
}

// What the pool calls final must be the stream's bytes for good: the caller enciphers them in
// place while the later blocks are spliced.
TEST(Bzip2ParallelCompress, BytesReportedFinalDoNotChange) {
  Bzip2BlockPool pool(3);
  for (const Bytes& input : {Text(3 * kLimit + 77), testing::NoRuns(4 * kLimit - 5, 9)}) {
    std::vector<Bytes> seen;
    const StreamProgress progress = [&](Bytes& stream, size_t finalBytes) {
      ASSERT_LE(finalBytes, stream.size());
      seen.emplace_back(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(finalBytes));
    };
    Bytes stream;
    ASSERT_TRUE(pool.Compress(input.data(), input.size(), stream, progress));
    Bytes expected;
    ASSERT_TRUE(Bzip2CompressOneShot(input.data(), input.size(), expected));
    EXPECT_TRUE(stream == expected);
    EXPECT_EQ(seen.size(), bzip2::BlockStarts(input.data(), input.size(), 9).size());
    for (size_t i = 0; i < seen.size(); ++i) {
      ASSERT_GT(seen[i].size(), i > 0 ? seen[i - 1].size() : 0u) << "block " << i;
      EXPECT_TRUE(std::equal(seen[i].begin(), seen[i].end(), expected.begin())) << "block " << i;
    }
  }
}

// Sealing in pieces, wherever the pieces end and however often a body starts over, gives what
// enciphering the framed body in one pass and hashing it gives.
TEST(PayloadSealer, PiecesGiveTheOnePassPayload) {
  uint8_t key[32], iv[8];
  for (uint8_t i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(0xC3 ^ (i * 29));
  }
  for (uint8_t i = 0; i < 8; ++i) {
    iv[i] = static_cast<uint8_t>(i * 37 + 1);
  }
  struct Cut {
    const char* name;
    size_t body;
    std::vector<size_t> ready;  // Seal calls in order; SIZE_MAX starts over
  };
  const std::vector<Cut> cuts = {
      {"empty", 0, {}},
      {"no piece", 1000, {}},
      {"body of 4 fills the frame", 4, {4}},
      {"whole units", 64, {8, 16, 64}},
      {"ragged", 1003, {7, 7, 9, 500, 999, 1003}},
      {"repeated and shrinking", 200, {100, 50, 100, 199}},
      {"restart midway", 301, {17, 160, SIZE_MAX, 33, 300}},
      {"restart at the end", 90, {88, SIZE_MAX}},
  };
  for (const Cut& cut : cuts) {
    const Bytes body = testing::NoRuns(cut.body, 3);
    Bytes expected = body;
    expected.resize((body.size() + 4 + 7) / 8 * 8, 0);
    const uint32_t length = static_cast<uint32_t>(body.size());
    std::memcpy(expected.data() + expected.size() - 4, &length, 4);  // little-endian host
    Blowfish cipher;
    cipher.SetKey(key, sizeof key);
    cipher.EncryptCbc(expected.data(), expected.size(), iv);
    uint8_t expectedDigest[16];
    Md5::Digest(expected.data(), expected.size(), expectedDigest);

    PayloadSealer sealer(key, iv);
    Bytes payload = body;
    for (size_t ready : cut.ready) {
      if (ready == SIZE_MAX) {
        sealer.Restart();
        payload = body;
      } else {
        sealer.Seal(payload.data(), ready);
      }
    }
    uint8_t digest[16];
    sealer.Finish(payload, digest);
    EXPECT_TRUE(payload == expected) << cut.name;
    EXPECT_EQ(std::memcmp(digest, expectedDigest, sizeof digest), 0) << cut.name;
  }
}

}  // namespace
}  // namespace tess
