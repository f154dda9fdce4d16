// The decoder short of memory: an allocation refused at each place it makes one falls back to the
// one-piece decode where that can still succeed and ends in "Not enough memory" where it cannot,
// never in an exception; crafted streams that would make a block-apart decode hold far more than
// the content are decoded (or refused) within a bounded memory; and the look-ahead's budget
// counts the decoders' own state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Bzip2Reference.h"
#include "TestPackage.h"
#include "package/Bzip2BlockDecode.h"
#include "package/Bzip2Blocks.h"
#include "package/DecodeAhead.h"
#include "package/DecodeMemory.h"
#include "package/PayloadDecode.h"

namespace tess {
namespace {

using testing::Bytes;

// Refuses the allocations for `place` after the first `skip` of them, `count` of them (0: all),
// only on threads other than the test's when `workersOnly`; counts how often `place` was asked.
class Refusal {
 public:
  Refusal(DecodeAllocation place, int skip, int count, bool workersOnly = false)
      : refuse_([=, this](DecodeAllocation what, size_t) {
          if (what != place || (workersOnly && std::this_thread::get_id() == test_)) {
            return false;
          }
          const int n = ++asked_;
          return n > skip && (count == 0 || n <= skip + count);
        }) {}
  int Asked() const { return asked_.load(); }

 private:
  std::thread::id test_ = std::this_thread::get_id();
  std::atomic<int> asked_{0};
  RefuseAllocationsForTesting refuse_;
};

const char* PlaceName(DecodeAllocation place) {
  switch (place) {
    case DecodeAllocation::Payload:
      return "payload";
    case DecodeAllocation::Output:
      return "output";
    case DecodeAllocation::DecoderState:
      return "decoder state";
    case DecodeAllocation::PieceTable:
      return "piece table";
    case DecodeAllocation::PieceBytes:
      return "piece bytes";
    case DecodeAllocation::PieceStream:
      return "piece stream";
  }
  return "?";
}

struct StreamCase {
  DecodeAllocation place;
  int skip;
  int count;  // 0: every one after `skip`
  bzip2::StreamResult expected;
};

TEST(DecodeMemory, ARefusedAllocationInTheBlockDecodeFallsBackToOnePiece) {
  const Bytes input = testing::WordText(700000, 1);
  const Bytes stream = testing::LibBz2Compress(input, 1);
  ASSERT_GE(bzip2::BlockStarts(input.data(), input.size(), 1).size(), 5u);
  using bzip2::StreamResult;
  const std::vector<StreamCase> cases = {
      {DecodeAllocation::PieceTable, 0, 0, StreamResult::Decoded},
      {DecodeAllocation::PieceStream, 0, 0, StreamResult::Decoded},
      {DecodeAllocation::PieceStream, 3, 1, StreamResult::Decoded},
      {DecodeAllocation::PieceBytes, 0, 0, StreamResult::Decoded},
      {DecodeAllocation::PieceBytes, 2, 1, StreamResult::Decoded},
      // A piece's decoder (the pieces are decoded first); the one-piece decode has its own.
      {DecodeAllocation::DecoderState, 0, 1, StreamResult::Decoded},
      {DecodeAllocation::DecoderState, 2, 1, StreamResult::Decoded},
      // No decoder at all: the one-piece decode cannot run either.
      {DecodeAllocation::DecoderState, 0, 0, StreamResult::NoMemory},
  };
  const uint64_t before = DecoderBytesHeld();
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(std::string(PlaceName(c.place)) + " after " + std::to_string(c.skip) + " for " +
                 std::to_string(c.count));
    Bytes out(input.size());
    StreamResult result = StreamResult::Refused;
    int asked = 0;
    {
      const Refusal refusal(c.place, c.skip, c.count);
      result = bzip2::DecodeStream(stream.data(), stream.size(), out.data(), out.size(), 4);
      asked = refusal.Asked();
    }
    EXPECT_GT(asked, c.skip) << "the place was reached and refused";
    EXPECT_EQ(result, c.expected);
    if (result == StreamResult::Decoded) {
      EXPECT_TRUE(out == input);
    }
    EXPECT_EQ(DecoderBytesHeld(), before) << "all given back";
  }
}

struct PayloadCase {
  DecodeAllocation place;
  DecodeFault expected;
};

TEST(DecodeMemory, APayloadThatFindsNoMemoryIsOutOfMemoryNotDamaged) {
  const Bytes content = testing::ContentOf({{"atlas.txt", 1, 1262304000, [] {
                                               const Bytes text = testing::WordText(2000000, 2);
                                               return std::string(text.begin(), text.end());
                                             }()}});
  const testing::Payload payload = testing::Encode(content);
  const PackageDescriptor& d = payload.descriptor;
  const std::vector<PayloadCase> cases = {
      {DecodeAllocation::Output, DecodeFault::OutOfMemory},
      {DecodeAllocation::DecoderState, DecodeFault::OutOfMemory},
      // The pieces, when the payload is taken apart: the one-piece decode makes it.
      {DecodeAllocation::PieceBytes, DecodeFault::None},
      {DecodeAllocation::PieceTable, DecodeFault::None},
  };
  for (const PayloadCase& c : cases) {
    SCOPED_TRACE(PlaceName(c.place));
    DecodedContent decoded;
    decoded.content.Assign(payload.bytes.data(), static_cast<uint32_t>(payload.bytes.size()));
    const Refusal refusal(c.place, 0, 0);
    EXPECT_EQ(DecodePayload({d.digest, d.key, d.iv, d.unpackedSize}, decoded), c.expected);
    if (c.expected == DecodeFault::None) {
      ASSERT_EQ(decoded.contentLength, content.size());
      EXPECT_EQ(0, std::memcmp(decoded.content.Bytes(), content.data(), content.size()));
    } else {
      EXPECT_GT(refusal.Asked(), 0);
    }
  }
}

DecodeAhead::Job JobOf(const testing::Payload& p) {
  const PackageDescriptor& d = p.descriptor;
  return {&p,
          p.bytes.data(),
          0,
          static_cast<uint32_t>(p.bytes.size()),
          {d.digest, d.key, d.iv, d.unpackedSize}};
}

// A worker that finds no memory leaves the payload to the thread that takes it, which decodes it
// once more; only when that finds none either is the answer "Not enough memory".
TEST(DecodeMemory, AWorkerShortOfMemoryLeavesThePayloadToTheTaker) {
  std::vector<testing::Payload> payloads;
  for (int count : {3, 12, 1, 40, 7, 20}) {
    payloads.push_back(testing::Encode(testing::ContentOf(testing::TextEntries(count))));
  }
  struct Case {
    DecodeAllocation place;
    bool workersOnly;
    DecodeFault expected;
  };
  for (const Case& c : {Case{DecodeAllocation::Payload, true, DecodeFault::None},
                        Case{DecodeAllocation::Output, true, DecodeFault::None},
                        Case{DecodeAllocation::DecoderState, true, DecodeFault::None},
                        Case{DecodeAllocation::Payload, false, DecodeFault::OutOfMemory},
                        Case{DecodeAllocation::Output, false, DecodeFault::OutOfMemory}}) {
    SCOPED_TRACE(std::string(PlaceName(c.place)) + (c.workersOnly ? " on workers" : ""));
    const Refusal refusal(c.place, 0, 0, c.workersOnly);
    DecodeAhead ahead(4, kDecodeAheadBudget);
    std::vector<DecodeAhead::Job> jobs;
    for (const testing::Payload& p : payloads) {
      jobs.push_back(JobOf(p));
    }
    ahead.Schedule(jobs);
    // Give the workers time to start (and fail) on every job before any is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const testing::Payload& p : payloads) {
      DecodeAhead::Result result;
      ASSERT_TRUE(ahead.Take(&p, result));
      ASSERT_EQ(result.fault, c.expected);
      if (c.expected == DecodeFault::None) {
        EXPECT_EQ(result.decoded.contentLength, p.descriptor.unpackedSize);
        EXPECT_GT(result.decoded.entryCount, 0);
      }
    }
    EXPECT_GT(refusal.Asked(), 0);
  }
}

// A stream of the given level whose blocks are those of libbz2's one-block streams of `chunks`.
Bytes SpliceBlocks(const std::vector<Bytes>& chunks, int level) {
  Bytes out;
  bzip2::BitWriter writer(out);
  bzip2::PutHeader(writer, level);
  uint32_t combined = 0;
  for (const Bytes& chunk : chunks) {
    const Bytes one = testing::LibBz2Compress(chunk, level);
    bzip2::BlockBits block;
    EXPECT_TRUE(bzip2::OneBlockOf(one.data(), one.size(), block));
    writer.Copy(one.data(), block.begin, block.end - block.begin);
    combined = bzip2::CombineCrc(combined, block.crc);
  }
  bzip2::PutEnd(writer, combined);
  return out;
}

// A level 9 stream whose coded data is nothing but block magics, each with a CRC and a few bits:
// every one a candidate, none a block.
Bytes ManyFalseMagics(size_t magics) {
  Bytes out;
  bzip2::BitWriter writer(out);
  bzip2::PutHeader(writer, 9);
  for (size_t i = 0; i < magics; ++i) {
    writer.Put(bzip2::kBlockMagic, bzip2::kMagicBits);
    writer.Put(0x12345678u + i, bzip2::kCrcBits);
    writer.Put(0x5A5, 11);
  }
  bzip2::PutEnd(writer, 0x9ABCDEF0u);
  return out;
}

TEST(DecodeMemory, CraftedStreamsDecodeAsTheOneShotWithinABoundedMemory) {
  // Tiny blocks of 24 bytes each, without runs, so each block's size is known.
  std::vector<Bytes> chunks;
  Bytes tinyInput;
  for (uint32_t i = 0; i < 5000; ++i) {
    chunks.push_back(testing::NoRuns(24, i));
    tinyInput.insert(tinyInput.end(), chunks.back().begin(), chunks.back().end());
  }
  const Bytes tiny = SpliceBlocks(chunks, 1);
  Bytes oracle;
  ASSERT_TRUE(testing::LibBz2Decompress(tiny, tinyInput.size(), oracle));
  ASSERT_TRUE(oracle == tinyInput) << "libbz2 takes the spliced stream";
  // Blocks of a few dozen bytes that each decode to a megabyte of one byte, far more in all than
  // the size declared for them.
  const Bytes runs = SpliceBlocks(std::vector<Bytes>(64, Bytes(1000000, 'x')), 1);

  // Many blocks of a megabyte each: the pieces are put in place as they can be, so no more than
  // a window of them waits beside the output, however large the output.
  const Bytes many = SpliceBlocks(std::vector<Bytes>(64, Bytes(1000000, 'y')), 1);
  const Bytes manyInput(64000000, 'y');

  struct Case {
    const char* what;
    Bytes stream;
    size_t outputSize;
    bzip2::StreamResult expected;
    uint64_t bound;  // what the decoder may hold at once for it
    const Bytes* decoded = nullptr;
  };
  // A stream taken apart holds at most its declared size in pieces, and per thread libbz2's
  // state and one piece growing (its old and its new buffer while it grows, or one more piece
  // that ended before the others saw the size passed); one left to the one-shot decode, one
  // libbz2 state.
  const std::vector<Case> cases = {
      {"many tiny blocks", tiny, tinyInput.size(), bzip2::StreamResult::Decoded, 4u << 20,
       &tinyInput},
      {"many blocks of a megabyte", many, manyInput.size(), bzip2::StreamResult::Decoded,
       bzip2::kPieceBytesHeld + 8 * (DecoderStateBytes(1) + 3 * 1000000), &manyInput},
      {"many false block magics", ManyFalseMagics(20000), 8u << 20, bzip2::StreamResult::Refused,
       16u << 20},
      {"blocks beyond the declared size", runs, 2u << 20, bzip2::StreamResult::Refused,
       (2u << 20) + 8 * (DecoderStateBytes(1) + 3 * 1000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(c.outputSize);
    ResetDecoderBytesPeak();
    const uint64_t before = DecoderBytesPeak();
    const bzip2::StreamResult result =
        bzip2::DecodeStream(c.stream.data(), c.stream.size(), out.data(), out.size(), 8);
    EXPECT_EQ(result, c.expected);
    if (result == bzip2::StreamResult::Decoded) {
      ASSERT_NE(c.decoded, nullptr);
      EXPECT_TRUE(out == *c.decoded);
    }
    EXPECT_LE(DecoderBytesPeak() - before, c.bound);
  }
}

// Many payloads of one block each at once: libbz2's state (3.6 MB at level 9, whatever the
// payload's size) is most of what their decoders hold, and the look-ahead's budget must count
// it. The taking thread may decode one more itself.
TEST(DecodeMemory, TheLookAheadBudgetCountsTheDecodersState) {
  const Bytes text = testing::WordText(300000, 3);
  const testing::Payload one = testing::Encode(
      testing::ContentOf({{"slice.txt", 1, 1262304000, std::string(text.begin(), text.end())}}));
  const std::vector<testing::Payload> payloads(24, one);
  constexpr uint64_t kBudget = 16u << 20;
  ResetDecoderBytesPeak();
  const uint64_t before = DecoderBytesPeak();
  {
    DecodeAhead ahead(32, kBudget);
    std::vector<DecodeAhead::Job> jobs;
    for (const testing::Payload& p : payloads) {
      jobs.push_back(JobOf(p));
    }
    ahead.Schedule(jobs);
    for (const testing::Payload& p : payloads) {
      DecodeAhead::Result result;
      ASSERT_TRUE(ahead.Take(&p, result));
      ASSERT_EQ(result.fault, DecodeFault::None);
    }
  }
  EXPECT_LE(DecoderBytesPeak() - before, kBudget + DecoderStateBytes(bzip2::kBestLevel));
}

}  // namespace
}  // namespace tess
