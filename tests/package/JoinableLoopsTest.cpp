// A thread with nothing to decode joins a block loop that is running: it takes indices the owner
// would have taken, every index is done once, and the owner returns only after it has left.
#include "package/JoinableLoops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "package/DecodeAhead.h"
#include "package/DecodeCores.h"

namespace tess {
namespace {

TEST(JoinableLoops, AThreadThatJoinsTakesWorkAndTheOwnerWaitsForIt) {
  if (DecodeWorkerCount() < 2) {
    GTEST_SKIP() << "a joiner needs an idle core beside the owner";
  }
  std::vector<std::atomic<int>> done(64);
  std::atomic<bool> joinerWorked{false};
  std::atomic<bool> joinerInside{false};
  std::thread::id owner;
  std::atomic<bool> ownerReturned{false};
  std::thread joiner([&] {
    // Keeps trying until the loop is posted; its first index holds the owner (below).
    while (!JoinPostedLoop()) {
      std::this_thread::yield();
    }
  });
  owner = std::this_thread::get_id();
  ForEachJoinable(done.size(), 0, static_cast<unsigned>(done.size()), 0, [&](size_t i) {
    if (std::this_thread::get_id() != owner) {
      joinerInside = true;
      // Still inside when the owner runs out of work: the owner must wait for this index.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(ownerReturned.load());
      joinerWorked = true;
    } else if (i == 0) {
      // The owner holds its first index until the joiner is in.
      while (!joinerInside.load()) {
        std::this_thread::yield();
      }
    }
    ++done[i];
  });
  ownerReturned = true;
  joiner.join();
  EXPECT_TRUE(joinerWorked.load());
  for (size_t i = 0; i < done.size(); ++i) {
    EXPECT_EQ(done[i].load(), 1) << i;
  }
}

TEST(JoinableLoops, NoThreadJoinsWithoutAnIdleCoreOrBeyondTheLoopsLimit) {
  // A loop that wants no thread beside its owner takes no joiner.
  std::atomic<bool> joined{false};
  std::atomic<bool> tried{false};
  ForEachJoinable(4, 0, 1, 0, [&](size_t i) {
    if (i == 0) {
      std::thread other([&] { joined = JoinPostedLoop(); });
      other.join();
      tried = true;
    }
  });
  EXPECT_TRUE(tried.load());
  EXPECT_FALSE(joined.load());
  // With every core counted busy, nothing joins either.
  const unsigned cores = DecodeWorkerCount();
  std::vector<std::thread> busy;
  std::atomic<bool> release{false};
  std::atomic<unsigned> counted{0};
  for (unsigned c = 0; c < cores; ++c) {
    busy.emplace_back([&] {
      const DecodingThread decoding;
      ++counted;
      while (!release.load()) {
        std::this_thread::yield();
      }
    });
  }
  while (counted.load() < cores) {
    std::this_thread::yield();
  }
  joined = false;
  ForEachJoinable(4, 0, 4, 0, [&](size_t i) {
    if (i == 0) {
      std::thread other([&] { joined = JoinPostedLoop(); });
      other.join();
    }
  });
  release = true;
  for (std::thread& t : busy) {
    t.join();
  }
  EXPECT_FALSE(joined.load());
}

}  // namespace
}  // namespace tess
