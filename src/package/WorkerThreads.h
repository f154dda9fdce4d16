// The helper threads of the package layer (the look-ahead's workers, the parallel loop's helpers
// in the digest pass and the block decode) and of the packer's compressor. They come from one
// pool for the whole process: a thread that finished one body waits a little for the next, so the
// digest rounds, the block decodes and one package file after another reuse the same threads
// instead of starting new ones.
// The system may refuse a thread (a process limit, no room for its stack): the owner then works
// with the threads it got, down to none, and its own thread does the rest.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace tess {

class WorkerPool;

class WorkerThreads {
 public:
  WorkerThreads() = default;
  ~WorkerThreads();  // joins them
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Runs `body` on up to `count` more threads of the pool, idle ones first, then new ones;
  // returns how many it runs on. Never throws: a thread that cannot be had ends the starting.
  unsigned Start(unsigned count, const std::function<void()>& body);
  // Waits for every body started to return; their threads go back to the pool.
  void Join();
  unsigned Count() const { return started_; }

 private:
  friend class WorkerPool;
  // Called by a pool thread whose body returned; the owner may be gone right after.
  void Finished();

  std::mutex mutex_;
  std::condition_variable finished_;
  unsigned running_ = 0;  // bodies that have not returned
  unsigned started_ = 0;  // bodies started and not joined
};

// Bodies started by every WorkerThreads in the process and not yet joined.
unsigned LiveWorkerThreads();

// Ends the pool's idle threads and waits for them (at exit, so that no idle thread outlives the
// program's own end; and before a test limits the threads).
void RetireIdleWorkerThreads();

// For tests: while one lives, the threads the pool starts in the whole process are limited to
// `granted` more; the rest are refused as the system refuses them. The pool's idle threads are
// ended first, so the limit counts from none.
class RefuseThreadsForTesting {
 public:
  explicit RefuseThreadsForTesting(unsigned granted);
  ~RefuseThreadsForTesting();
  RefuseThreadsForTesting(const RefuseThreadsForTesting&) = delete;
  RefuseThreadsForTesting& operator=(const RefuseThreadsForTesting&) = delete;
  // Threads refused since this began.
  unsigned Refused() const;
};

}  // namespace tess
