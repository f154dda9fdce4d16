// Threads the system refuses: every user of the package layer's threads works with the ones it
// got, down to none, and gives the same results in the same order; nothing ends the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestPackage.h"
#include "WaitUntil.h"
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
    // Each worker holds its thread until the starting is over: one that ended at once would be
    // idle again, and the pool would give it the next worker instead of asking for a thread.
    std::atomic<bool> started{false};
    WorkerThreads threads;
    EXPECT_EQ(threads.Start(8,
                            [&ran, &started] {
                              ++ran;
                              while (!started.load()) {
                                std::this_thread::yield();
                              }
                            }),
              granted);
    started = true;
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

std::vector<Payload> SomePayloads() {
  std::vector<Payload> payloads;
  for (int count : {1, 4, 9, 30, 2}) {
    payloads.push_back(testing::Encode(testing::ContentOf(testing::TextEntries(count))));
  }
  return payloads;
}

// Every payload scheduled and taken in order, each exactly what decoding it here gives.
void ExpectDecodedInOrder(DecodeAhead& ahead, const std::vector<Payload>& payloads) {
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

TEST(WorkerThreads, TheLookAheadDecodesInOrderWithTheWorkersItGets) {
  const std::vector<Payload> payloads = SomePayloads();
  for (const unsigned granted : kGranted) {
    SCOPED_TRACE(granted);
    const RefuseThreadsForTesting refuse(granted);
    DecodeAhead ahead(8, kDecodeAheadBudget);
    EXPECT_EQ(ahead.Workers(), granted);
    ExpectDecodedInOrder(ahead, payloads);
  }
}

// How many threads were inside a parallel loop of `wanted` at once: each index waits a while for
// the others to come in, so every thread the loop got takes one.
unsigned ThreadsOfALoop(unsigned wanted) {
  std::mutex mutex;
  std::condition_variable came;
  unsigned inside = 0;
  unsigned most = 0;
  ForEachOnThreads(wanted, wanted, [&](size_t) {
    std::unique_lock<std::mutex> lock(mutex);
    most = std::max(most, ++inside);
    came.notify_all();
    came.wait_for(lock, std::chrono::seconds(5), [&] { return inside == wanted; });
  });
  return most;
}

// The threads the system granted once serve every user after it, in turn: the digest pass's
// rounds, a package file's look-ahead after them, the next package file's. Each gets as many as
// were granted (plus its own thread in a loop), never fewer because another had them before.
TEST(WorkerThreads, TheThreadsGrantedServeEveryLaterUser) {
  const std::vector<Payload> payloads = SomePayloads();
  struct Case {
    const char* what;
    std::vector<std::string> users;
  };
  const Case cases[] = {
      {"digest rounds", {"loop", "loop", "loop"}},
      {"look-aheads one after another", {"look-ahead", "look-ahead", "look-ahead"}},
      {"digests, then package files", {"loop", "look-ahead", "loop", "look-ahead"}},
  };
  for (const unsigned granted : {1u, 3u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", granted " + std::to_string(granted));
      const RefuseThreadsForTesting refuse(granted);
      for (size_t i = 0; i < c.users.size(); ++i) {
        SCOPED_TRACE(i);
        if (c.users[i] == "loop") {
          EXPECT_EQ(ThreadsOfALoop(granted + 1), granted + 1);
        } else {
          DecodeAhead ahead(8, kDecodeAheadBudget);
          EXPECT_EQ(ahead.Workers(), granted);
          ExpectDecodedInOrder(ahead, payloads);
        }
      }
    }
  }
}

// A loop inside a look-ahead's life, when the look-ahead holds every thread granted: the
// installer's thread does all of it, each index once.
TEST(WorkerThreads, ALoopFindsNoThreadWhileALookAheadHoldsThemAll) {
  const std::vector<Payload> payloads = SomePayloads();
  for (const unsigned granted : kGranted) {
    SCOPED_TRACE(granted);
    const RefuseThreadsForTesting refuse(granted);
    DecodeAhead ahead(8, kDecodeAheadBudget);
    EXPECT_EQ(ahead.Workers(), granted);
    std::vector<std::atomic<int>> done(300);
    ForEachOnThreads(done.size(), 8, [&](size_t i) { ++done[i]; });
    for (size_t i = 0; i < done.size(); ++i) {
      ASSERT_EQ(done[i].load(), 1) << i;
    }
    ExpectDecodedInOrder(ahead, payloads);
  }
}

// The threads of this process as Linux lists them; 0 where nothing lists them.
size_t ProcessThreads() {
#if defined(_WIN32)
  return 0;  // a Windows process has no such list, and under Wine /proc is the host's
#else
  std::error_code error;
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return error ? 0 : count;
#endif
}

// Idle threads give their stacks back: once nobody has used them for a while they end on their
// own, however many a look-ahead or a loop had.
TEST(WorkerThreads, IdleThreadsEndOnTheirOwn) {
  // A thread started and retired first: a sanitizer starts a helper thread of its own with the
  // process's first thread, which is then counted in `before` and stays.
  ForEachOnThreads(2, 2, [](size_t) {});
  RetireIdleWorkerThreads();
  const size_t before = ProcessThreads();
  if (before == 0) {
    GTEST_SKIP() << "no list of the process's threads here";
  }
  ForEachOnThreads(100, 8, [](size_t) {});
  {
    DecodeAhead ahead(6, kDecodeAheadBudget);
    EXPECT_EQ(ahead.Workers(), 6u);
  }
  EXPECT_GE(ProcessThreads(), before + 6) << "the threads wait for another user";
  EXPECT_TRUE(testing::WaitUntil([&] { return ProcessThreads() == before; }, 60))
      << ProcessThreads() << " threads, " << before << " before";
}

}  // namespace
}  // namespace tess
