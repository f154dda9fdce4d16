#include "package/JoinableLoops.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

#include "package/DecodeCores.h"
#include "package/WorkerThreads.h"

namespace tess {

namespace {

struct PostedLoop {
  std::atomic<size_t> next{0};
  size_t count = 0;
  unsigned mostThreads = 0;
  uint64_t bytesEach = 0;
  const std::function<void(size_t)>* fn = nullptr;
  unsigned inside = 0;  // threads in it (the owner and its helpers, then joiners); board mutex
};

struct Board {
  std::mutex mutex;
  std::condition_variable left;  // a joiner left a loop
  std::list<PostedLoop*> loops;
  std::atomic<unsigned> posted{0};
  std::mutex wakeupsMutex;
  std::vector<std::pair<void (*)(void*), void*>> wakeups;
};

Board& TheBoard() {
  static Board* board = new Board();  // never destroyed: pool threads may look at it at exit
  return *board;
}

void RunLoop(PostedLoop& loop) {
  for (size_t i = loop.next++; i < loop.count; i = loop.next++) {
    (*loop.fn)(i);
  }
}

void WakeJoiners() {
  Board& board = TheBoard();
  std::lock_guard<std::mutex> lock(board.wakeupsMutex);
  for (const auto& [wake, context] : board.wakeups) {
    wake(context);
  }
}

}  // namespace

void ForEachJoinable(size_t count, unsigned helpersNow, unsigned mostThreads, uint64_t bytesEach,
                     const std::function<void(size_t)>& fn) {
  if (count == 0) {
    return;
  }
  Board& board = TheBoard();
  PostedLoop loop;
  loop.count = count;
  loop.mostThreads = std::max(1u, mostThreads);
  loop.bytesEach = bytesEach;
  loop.fn = &fn;
  const unsigned helpers =
      static_cast<unsigned>(std::min<size_t>({helpersNow, count - 1, loop.mostThreads - 1}));
  {
    std::lock_guard<std::mutex> lock(board.mutex);
    loop.inside = 1 + helpers;
    board.loops.push_back(&loop);
  }
  ++board.posted;
  if (helpers + 1 < std::min<size_t>(count, loop.mostThreads)) {
    WakeJoiners();
  }
  WorkerThreads started;
  const unsigned running = started.Start(helpers, [&loop] { RunLoop(loop); });
  {
    std::lock_guard<std::mutex> lock(board.mutex);
    loop.inside -= helpers - running;  // the ones the system refused never came in
  }
  RunLoop(loop);
  {
    std::lock_guard<std::mutex> lock(board.mutex);
    board.loops.remove(&loop);
  }
  --board.posted;
  started.Join();
  std::unique_lock<std::mutex> lock(board.mutex);
  loop.inside -= 1 + running;
  board.left.wait(lock, [&] { return loop.inside == 0; });
}

bool JoinPostedLoop() {
  Board& board = TheBoard();
  if (board.posted.load() == 0) {
    return false;
  }
  // The core is given back after the board's lock (its end wakes the joiners, which lock their
  // own look-ahead's mutex: never under this one).
  std::optional<BorrowedCores> core;
  std::unique_lock<std::mutex> lock(board.mutex);
  for (PostedLoop* loop : board.loops) {
    if (loop->next.load() >= loop->count || loop->inside >= loop->mostThreads) {
      continue;
    }
    core.emplace(1, loop->bytesEach);
    if (core->Count() == 0) {
      return false;  // no idle core (or no memory for a helper): nothing else fits either
    }
    ++loop->inside;
    lock.unlock();
    RunLoop(*loop);
    lock.lock();
    // The owner waits for this before its loop goes: nothing of it is touched after.
    --loop->inside;
    board.left.notify_all();
    return true;
  }
  return false;
}

bool PostedLoopWantsHelp() {
  Board& board = TheBoard();
  if (board.posted.load() == 0 || !CoreIdle()) {
    return false;
  }
  std::lock_guard<std::mutex> lock(board.mutex);
  return std::any_of(board.loops.begin(), board.loops.end(), [](const PostedLoop* loop) {
    return loop->next.load() < loop->count && loop->inside < loop->mostThreads;
  });
}

JoinWakeup::JoinWakeup(void (*wake)(void*), void* context) : wake_(wake), context_(context) {
  Board& board = TheBoard();
  std::lock_guard<std::mutex> lock(board.wakeupsMutex);
  board.wakeups.emplace_back(wake_, context_);
}

JoinWakeup::~JoinWakeup() {
  Board& board = TheBoard();
  std::lock_guard<std::mutex> lock(board.wakeupsMutex);
  auto& list = board.wakeups;
  list.erase(std::remove(list.begin(), list.end(), std::make_pair(wake_, context_)), list.end());
}

void CoreCameFree() {
  if (TheBoard().posted.load() > 0) {
    WakeJoiners();
  }
}

}  // namespace tess
