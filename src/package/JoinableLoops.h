// Parallel loops that threads with nothing else to decode may join while they run. A payload's
// blocks start on the cores that are idle when its block list is known; cores that become idle
// later (a look-ahead worker whose next payload does not fit the memory, the helpers of another
// payload that ended) join the loops still running instead of waiting for a payload of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tess {

// fn(i) for every i below `count`, on the calling thread, on up to `helpersNow` more threads
// started for it, and on threads that join it through JoinPostedLoop while it runs, never more
// than `mostThreads` at once. Each i is taken once, in rising order across the threads. A thread
// that joins holds one idle core and `bytesEach` of the helpers' memory (DecodeCores.h) while it
// is in the loop. Returns once every i is done and every thread has left. `fn` must not throw.
void ForEachJoinable(size_t count, unsigned helpersNow, unsigned mostThreads, uint64_t bytesEach,
                     const std::function<void(size_t)>& fn);

// Joins one running loop that has work left and room for a thread, when an idle core and its
// memory can be had, and works in it until its work is all taken. False when there was none.
bool JoinPostedLoop();

// Whether JoinPostedLoop may find a loop to join now (a guess, for a thread deciding whether to
// wake: the loop may be done, or its core taken, by the time it tries).
bool PostedLoopWantsHelp();

// While one lives, `wake(context)` is called whenever a loop is posted or a core it could join
// with comes free, from the thread that did so. It must not block for long nor post a loop.
class JoinWakeup {
 public:
  JoinWakeup(void (*wake)(void*), void* context);
  ~JoinWakeup();
  JoinWakeup(const JoinWakeup&) = delete;
  JoinWakeup& operator=(const JoinWakeup&) = delete;

 private:
  void (*wake_)(void*);
  void* context_;
};

// Tells the JoinWakeups that a core came free (DecodeCores.cpp calls it when a decoding thread
// or borrowed cores end while a loop is posted).
void CoreCameFree();

}  // namespace tess
