#include "package/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tess {

namespace {

// How long a thread waits for another body before it ends: long enough to span the gaps between
// the digest rounds, the payloads and the package files of an action, short enough that the
// stacks of a look-ahead that has ended (256 of them with TESS_THREADS=256, in a 32-bit address
// space) are soon given back.
constexpr auto kIdleLinger = std::chrono::seconds(2);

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

// The process's one set of helper threads. It is never destroyed: a body may still run on one of
// its threads when the process ends (a look-ahead of an installer state that std::exit skips),
// and the system ends those threads with the process.
class WorkerPool {
 public:
  static WorkerPool& Get() {
    static WorkerPool* const pool = new WorkerPool;
    return *pool;
  }

  // Runs `body` for `owner` on an idle thread or on a new one. Throws what starting a thread
  // throws (std::system_error when the system refuses it, std::bad_alloc).
  void Run(const std::function<void()>& body, WorkerThreads& owner);
  void RetireIdle();

 private:
  struct Thread {
    std::thread thread;
    std::condition_variable wake;
    std::function<void()> body;
    WorkerThreads* owner = nullptr;  // null while idle
    bool retiring = false;
    bool retired = false;
  };

  void Loop(Thread* self);
  Thread* Idle();

  std::mutex mutex_;
  std::condition_variable retired_;
  std::list<Thread> threads_;  // stable addresses: each thread keeps its own
};

WorkerPool::Thread* WorkerPool::Idle() {
  for (Thread& thread : threads_) {
    if (thread.owner == nullptr && !thread.retiring) {
      return &thread;
    }
  }
  return nullptr;
}

void WorkerPool::Run(const std::function<void()>& body, WorkerThreads& owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Thread* idle = Idle()) {
    idle->body = body;
    idle->owner = &owner;
    idle->wake.notify_one();
    return;
  }
  threads_.emplace_back();
  Thread& fresh = threads_.back();
  try {
    fresh.body = body;
    fresh.owner = &owner;
    if (!TestGrants()) {
      // A test's refusal takes the way the system's does.
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    // It waits for this lock before it looks at its body.
    fresh.thread = std::thread(&WorkerPool::Loop, this, &fresh);
  } catch (...) {
    threads_.pop_back();
    throw;
  }
}

void WorkerPool::Loop(Thread* self) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const bool handed = self->wake.wait_for(
        lock, kIdleLinger, [self] { return self->owner != nullptr || self->retiring; });
    if (self->retiring) {
      // RetireIdle joins it.
      self->retired = true;
      retired_.notify_all();
      return;
    }
    if (!handed) {
      // Nothing came: it ends on its own, and gives its stack back as it does.
      self->thread.detach();
      threads_.remove_if([self](const Thread& thread) { return &thread == self; });
      return;
    }
    std::function<void()> body = std::move(self->body);
    self->body = nullptr;
    lock.unlock();
    body();
    body = nullptr;  // what it holds goes before its owner hears that it is done
    lock.lock();
    // Idle again before the owner hears: a Start right after its Join finds this thread free.
    WorkerThreads* const owner = self->owner;
    self->owner = nullptr;
    owner->Finished();
  }
}

void WorkerPool::RetireIdle() {
  std::list<Thread> retired;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The ones this call ends and joins (another call at the same time joins its own).
    std::vector<std::list<Thread>::iterator> mine;
    for (auto it = threads_.begin(); it != threads_.end(); ++it) {
      if (it->owner == nullptr && !it->retiring) {
        it->retiring = true;
        it->wake.notify_one();
        mine.push_back(it);
      }
    }
    retired_.wait(lock, [&] {
      return std::all_of(mine.begin(), mine.end(), [](auto it) { return it->retired; });
    });
    for (auto it : mine) {
      retired.splice(retired.end(), threads_, it);
    }
  }
  for (Thread& thread : retired) {
    thread.thread.join();
  }
}

namespace {

// At exit the idle threads go before the process does, so that nothing that runs last (a leak
// check, the C runtime's own end) finds them or is refused a thread of its own for them.
struct RetireAtExit {
  ~RetireAtExit() { RetireIdleWorkerThreads(); }
} g_retireAtExit;

}  // namespace

WorkerThreads::~WorkerThreads() {
  Join();
}

unsigned WorkerThreads::Start(unsigned count, const std::function<void()>& body) {
  unsigned started = 0;
  try {
    for (; started < count; ++started) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++running_;
      }
      try {
        WorkerPool::Get().Run(body, *this);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        throw;
      }
      ++started_;
      ++g_live;
    }
  } catch (const std::system_error&) {
    // Refused by the system (EAGAIN): the ones started do the work.
  } catch (const std::bad_alloc&) {
    // No memory for the thread's state or for its place in the pool.
  }
  return started;
}

void WorkerThreads::Finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  --running_;
  // Under the lock: once Join sees none running it may destroy this object.
  finished_.notify_all();
}

void WorkerThreads::Join() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
  g_live -= started_;
  started_ = 0;
}

unsigned LiveWorkerThreads() {
  return g_live.load();
}

void RetireIdleWorkerThreads() {
  WorkerPool::Get().RetireIdle();
}

RefuseThreadsForTesting::RefuseThreadsForTesting(unsigned granted) {
  RetireIdleWorkerThreads();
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
