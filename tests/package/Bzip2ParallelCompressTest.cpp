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
#include "compress/Bzip2ParallelCompress.h"
#include "compress/PayloadEncoder.h"
#include "package/Blowfish.h"
#include "package/Bzip2Blocks.h"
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

}  // namespace
}  // namespace tess
