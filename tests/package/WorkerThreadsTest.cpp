// Threads the system refuses: every user of the package layer's threads works with the ones it
// got, down to none, and gives the same results in the same order; nothing ends the program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "TestPackage.h"
#include "package/DecodeAhead.h"
#include "package/ForEachOnThreads.h"
#include "package/WorkerThreads.h"

namespace tess {
namespace {

using testing::Payload;

// Threads granted before the rest are refused.
const unsigned kGranted[] = {0, 1, 3};

TEST(WorkerThreads, StartsWhatIsGrantedAndRunsEachOnce) {
  for (const unsigned granted : kGranted) {
    SCOPED_TRACE(granted);
    const RefuseThreadsForTesting refuse(granted);
    std::atomic<unsigned> ran{0};
    WorkerThreads threads;
    EXPECT_EQ(threads.Start(8, [&ran] { ++ran; }), granted);
    EXPECT_EQ(threads.Count(), granted);
    threads.Join();
    EXPECT_EQ(ran.load(), granted);
    EXPECT_EQ(refuse.Refused(), 1u) << "the first refusal ends the starting";
  }
}

TEST(WorkerThreads, TheParallelLoopDoesEveryIndexOnceWithTheThreadsItGets) {
  for (const unsigned granted : kGranted) {
    SCOPED_TRACE(granted);
    const RefuseThreadsForTesting refuse(granted);
    std::vector<std::atomic<int>> done(500);
    ForEachOnThreads(done.size(), 8, [&](size_t i) { ++done[i]; });
    for (size_t i = 0; i < done.size(); ++i) {
      ASSERT_EQ(done[i].load(), 1) << i;
    }
  }
}

TEST(WorkerThreads, TheLookAheadDecodesInOrderWithTheWorkersItGets) {
  std::vector<Payload> payloads;
  for (int count : {1, 4, 9, 30, 2}) {
    payloads.push_back(testing::Encode(testing::ContentOf(testing::TextEntries(count))));
  }
  for (const unsigned granted : kGranted) {
    SCOPED_TRACE(granted);
    const RefuseThreadsForTesting refuse(granted);
    DecodeAhead ahead(8, kDecodeAheadBudget);
    EXPECT_EQ(ahead.Workers(), granted);
    std::vector<DecodeAhead::Job> jobs;
    for (const Payload& p : payloads) {
      const PackageDescriptor& d = p.descriptor;
      jobs.push_back({&p,
                      p.bytes.data(),
                      0,
                      static_cast<uint32_t>(p.bytes.size()),
                      {d.digest, d.key, d.iv, d.unpackedSize}});
    }
    ahead.Schedule(jobs);
    for (const Payload& p : payloads) {
      DecodeAhead::Result result;
      ASSERT_TRUE(ahead.Take(&p, result));
      ASSERT_EQ(result.fault, DecodeFault::None);
      ASSERT_EQ(result.decoded.contentLength, p.descriptor.unpackedSize);
      DecodedContent here;
      here.content.Assign(p.bytes.data(), static_cast<uint32_t>(p.bytes.size()));
      const PackageDescriptor& d = p.descriptor;
      ASSERT_EQ(DecodePayload({d.digest, d.key, d.iv, d.unpackedSize}, here), DecodeFault::None);
      EXPECT_EQ(
          0, std::memcmp(result.decoded.content.Bytes(), here.content.Bytes(), here.contentLength));
      EXPECT_EQ(result.decoded.entryCount, here.entryCount);
    }
  }
}

}  // namespace
}  // namespace tess
