// The helper threads of the package layer (the look-ahead's workers, the parallel loop's
// helpers). The system may refuse a thread (a process limit, no room for its stack): the owner
// then works with the threads it got, down to none, and its own thread does the rest.
#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace tess {

class WorkerThreads {
 public:
  WorkerThreads() = default;
  ~WorkerThreads();  // joins them
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Starts up to `count` more threads, each running `body`; returns how many started. Never
  // throws: a thread that cannot be had ends the starting.
  unsigned Start(unsigned count, const std::function<void()>& body);
  // Waits for every thread started.
  void Join();
  unsigned Count() const { return static_cast<unsigned>(threads_.size()); }

 private:
  std::vector<std::thread> threads_;
};

// Threads started by every WorkerThreads in the process and not yet joined.
unsigned LiveWorkerThreads();

// For tests: while one lives, the threads WorkerThreads starts in the whole process are limited
// to `granted` more; the rest are refused as the system refuses them.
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
