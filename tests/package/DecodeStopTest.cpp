// A look-ahead that ends (the program quits at the language question) does not wait for whole
// payloads: the decodes running stop between their steps and slices, and nothing new starts.
// A job to keep (package 0, which the menu waits for) is decoded before any other job starts.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Bzip2Reference.h"
#include "TestPackage.h"
#include "package/Bzip2BlockDecode.h"
#include "package/DecodeAhead.h"
#include "package/DecodeMemory.h"
#include "package/DecodeStop.h"

namespace tess {
namespace {

using testing::Bytes;
using testing::Payload;
using Event = DecodeAhead::Event;

// Content of three bzip2 blocks at the best level: long enough to be decoded with its blocks
// apart, and in slices when decoded in one piece.
Bytes LargeContent() {
  std::vector<testing::TestEntry> records;
  for (int i = 0; i < 12; ++i) {
    std::string data;
    for (int line = 0; line < 9000; ++line) {
      data += "slice " + std::to_string(line * 7919 % 10007) + " of study " + std::to_string(i) +
              "\r\n";
    }
    records.emplace_back("doc\\page" + std::to_string(i) + ".txt", 1, 1262304000u, data);
  }
  return testing::ContentOf(records);
}

DecodeAhead::Job JobOf(const Payload& payload, bool keep = false) {
  const PackageDescriptor& d = payload.descriptor;
  DecodeAhead::Job job{&payload,
                       payload.bytes.data(),
                       0,
                       static_cast<uint32_t>(payload.bytes.size()),
                       {d.digest, d.key, d.iv, d.unpackedSize}};
  job.keep = keep;
  return job;
}

// What the look-ahead reports, and a place where a decode can be held until it is told to stop.
struct Recorder {
  struct Seen {
    Event event;
    const void* id;
    DecodeFault fault;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Seen> seen;
  unsigned held = 0;
  bool stopping = false;
  bool holdAtStart = false;

  static void Trace(void* context, Event event, const void* id, DecodeFault fault) {
    auto* self = static_cast<Recorder*>(context);
    std::unique_lock<std::mutex> lock(self->mutex);
    self->seen.push_back({event, id, fault});
    if (event == Event::Stopping) {
      self->stopping = true;
    }
    self->changed.notify_all();
    if (event == Event::Started && self->holdAtStart) {
      self->HoldLocked(lock);
    }
  }
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex);
    HoldLocked(lock);
  }
  void HoldLocked(std::unique_lock<std::mutex>& lock) {
    ++held;
    changed.notify_all();
    changed.wait(lock, [this] { return stopping; });
  }
  void WaitUntilHeld(unsigned count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return held >= count; });
  }
  void WaitUntilFinished(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] {
      size_t finished = 0;
      for (const Seen& s : seen) {
        finished += s.event == Event::Finished ? 1 : 0;
      }
      return finished >= count;
    });
  }
};

// Where the decodes are when their look-ahead ends: about to start, or past the digest and the
// deciphering, about to decompress (its output block is being allocated).
enum class HeldAt { Start, Decompressing };

class DecodeStopWhere : public ::testing::TestWithParam<HeldAt> {};

TEST_P(DecodeStopWhere, RunningDecodesStopAndNothingStartsOnceTheLookAheadEnds) {
  const Bytes content = LargeContent();
  std::vector<Payload> payloads(5, testing::Encode(content));
  Recorder recorder;
  recorder.holdAtStart = GetParam() == HeldAt::Start;
  const RefuseAllocationsForTesting holdAtOutput([&](DecodeAllocation what, size_t) {
    if (GetParam() == HeldAt::Decompressing && what == DecodeAllocation::Output) {
      recorder.Hold();
    }
    return false;
  });
  unsigned running = 0;
  {
    DecodeAhead ahead(2, kDecodeAheadBudget);
    ahead.TraceForTesting(&Recorder::Trace, &recorder);
    running = ahead.Workers();
    ASSERT_GT(running, 0u) << "no worker thread";
    std::vector<DecodeAhead::Job> jobs;
    for (const Payload& p : payloads) {
      jobs.push_back(JobOf(p));
    }
    ahead.Schedule(jobs);
    recorder.WaitUntilHeld(running);
  }  // ends the look-ahead while every worker holds a decode
  std::lock_guard<std::mutex> lock(recorder.mutex);
  bool stopping = false;
  unsigned started = 0;
  unsigned finished = 0;
  for (const Recorder::Seen& s : recorder.seen) {
    if (s.event == Event::Stopping) {
      stopping = true;
    } else if (s.event == Event::Started) {
      EXPECT_FALSE(stopping) << "a job started after the look-ahead ended";
      ++started;
    } else {
      EXPECT_TRUE(stopping) << "a decode finished while it was held";
      EXPECT_EQ(s.fault, DecodeFault::Stopped) << "it ran to its end";
      ++finished;
    }
  }
  EXPECT_TRUE(stopping);
  EXPECT_EQ(started, running);
  EXPECT_EQ(finished, running);
}

INSTANTIATE_TEST_SUITE_P(HeldAt, DecodeStopWhere,
                         ::testing::Values(HeldAt::Start, HeldAt::Decompressing),
                         [](const ::testing::TestParamInfo<HeldAt>& info) {
                           return info.param == HeldAt::Start ? "Start" : "Decompressing";
                         });

// Decoded in one piece, a stream told to stop ends after its first slice of the output: the rest
// of the output is never written.
TEST(DecodeStop, AOnePieceDecodeStopsAfterItsFirstSlice) {
  const Bytes content = LargeContent();
  const Bytes stream = testing::LibBz2Compress(content);
  constexpr size_t kSlice = 1u << 20;
  ASSERT_GT(content.size(), 2 * kSlice);
  struct Case {
    bool stop;
    bzip2::StreamResult result;
  };
  for (const Case c :
       {Case{false, bzip2::StreamResult::Decoded}, Case{true, bzip2::StreamResult::Refused}}) {
    std::vector<uint8_t> output(content.size(), 0xA5);
    const std::atomic<bool> stop{c.stop};
    const DecodeStopScope scope(stop);
    EXPECT_EQ(bzip2::DecodeWhole(stream.data(), stream.size(), output.data(), output.size()),
              c.result)
        << c.stop;
    EXPECT_EQ(0, std::memcmp(output.data(), content.data(), kSlice)) << c.stop;
    if (c.stop) {
      EXPECT_EQ(output[kSlice], 0xA5) << "decoded on after it was told to stop";
      EXPECT_EQ(output.back(), 0xA5) << "decoded on after it was told to stop";
    } else {
      EXPECT_EQ(output, content);
    }
  }
}

// The menu waits for package 0 alone: a job to keep is decoded before any other job starts, so
// that its blocks have the idle cores; then the others go ahead as before.
TEST(DecodeAheadFirst, AJobToKeepIsDecodedBeforeAnyOtherStarts) {
  const Payload first = testing::Encode(LargeContent());
  std::vector<Payload> others;
  for (int count : {1, 3, 12, 40}) {
    others.push_back(testing::Encode(testing::ContentOf(testing::TextEntries(count))));
  }
  Recorder recorder;
  DecodeAhead ahead(4, kDecodeAheadBudget);
  ahead.TraceForTesting(&Recorder::Trace, &recorder);
  ASSERT_GT(ahead.Workers(), 1u) << "too few worker threads to tell";
  std::vector<DecodeAhead::Job> jobs{JobOf(first, true)};
  for (const Payload& p : others) {
    jobs.push_back(JobOf(p));
  }
  ahead.Schedule(jobs);
  recorder.WaitUntilFinished(jobs.size());
  {
    std::lock_guard<std::mutex> lock(recorder.mutex);
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen[0].event, Event::Started);
    EXPECT_EQ(recorder.seen[0].id, &first);
    ASSERT_GE(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].event, Event::Finished) << "another job started beside it";
    EXPECT_EQ(recorder.seen[1].id, &first);
    EXPECT_EQ(recorder.seen[1].fault, DecodeFault::None);
  }
  for (const DecodeAhead::Job& job : jobs) {
    DecodeAhead::Result result;
    ASSERT_TRUE(ahead.Take(job.id, result));
    EXPECT_EQ(result.fault, DecodeFault::None);
    EXPECT_EQ(result.decoded.contentLength, job.keys.unpackedSize);
  }
  ahead.TraceForTesting(nullptr, nullptr);
}

}  // namespace
}  // namespace tess
