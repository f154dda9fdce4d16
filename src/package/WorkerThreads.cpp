#include "package/WorkerThreads.h"

#include <atomic>
#include <new>
#include <system_error>

namespace tess {

namespace {

// Threads still granted while a test limits them; negative when nothing limits them.
std::atomic<long> g_granted{-1};
std::atomic<unsigned> g_refused{0};
std::atomic<unsigned> g_live{0};

bool TestGrants() {
  long granted = g_granted.load();
  while (granted >= 0) {
    if (granted == 0) {
      ++g_refused;
      return false;
    }
    if (g_granted.compare_exchange_weak(granted, granted - 1)) {
      return true;
    }
  }
  return true;
}

}  // namespace

WorkerThreads::~WorkerThreads() {
  Join();
}

unsigned WorkerThreads::Start(unsigned count, const std::function<void()>& body) {
  unsigned started = 0;
  try {
    // Room for all of them first, so that a thread once started is always kept and joined.
    threads_.reserve(threads_.size() + count);
    for (; started < count; ++started) {
      if (!TestGrants()) {
        // A test's refusal takes the way the system's does.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      threads_.emplace_back(body);
      ++g_live;
    }
  } catch (const std::system_error&) {
    // Refused by the system (EAGAIN): the ones started do the work.
  } catch (const std::bad_alloc&) {
    // No memory for the thread's state or for the list of threads.
  }
  return started;
}

void WorkerThreads::Join() {
  for (std::thread& thread : threads_) {
    thread.join();
    --g_live;
  }
  threads_.clear();
}

unsigned LiveWorkerThreads() {
  return g_live.load();
}

RefuseThreadsForTesting::RefuseThreadsForTesting(unsigned granted) {
  g_refused = 0;
  g_granted = static_cast<long>(granted);
}

RefuseThreadsForTesting::~RefuseThreadsForTesting() {
  g_granted = -1;
}

unsigned RefuseThreadsForTesting::Refused() const {
  return g_refused.load();
}

}  // namespace tess
