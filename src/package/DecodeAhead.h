// Decoding payloads ahead of their use on worker threads, while the one installer thread writes
// or compares what was decoded before. The installer thread takes the results one at a time in
// the order it needs them; decoding is pure, so what it gets is exactly what it would have
// decoded itself, and every failure text is recorded by the installer thread when it reaches
// that payload, in payload order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "package/DecodePrefix.h"
#include "package/JoinableLoops.h"
#include "package/PayloadDecode.h"
#include "package/WorkerThreads.h"

namespace tess {

namespace platform {
class File;
}

// Workers to decode with: TESS_THREADS when it is a number from 1 up, otherwise the processors
// the process may run on (its affinity, not every core of the machine). 1 means no worker at
// all: each payload is decoded when it is loaded, as one thread does.
unsigned DecodeWorkerCount();
// The rule behind it: `value` is TESS_THREADS (null when unset), `cores` the usable processors.
unsigned WorkerCountFrom(const char* value, unsigned cores);

// What the look-ahead may hold at once: encoded and decoded bytes of the payloads waiting to be
// taken or being decoded, libbz2's state for each one being decoded, the pieces of those decoded
// with their blocks apart, and the content taken last, which its taker holds until it takes the
// next. One payload larger than this is still decoded, alone. With the block helpers' own 64 MiB
// (DecodeCores.h) and 16 MiB for the rest of the program, decoding keeps the process within
// 256 MiB.
constexpr uint64_t kDecodeAheadBudget = (256ull - 64 - 16) << 20;

class DecodeAhead {
 public:
  struct Job {
    const void* id;        // what the installer thread asks for it by (a descriptor)
    const uint8_t* bytes;  // the payload in memory; null to read it from the stream
    uint32_t offset;       // in the stream
    uint32_t size;
    PayloadKeys keys;
    // Stays decoded after it is taken, for a later load of the same package (package 0: the
    // build stamp at start-up, then Install or Verify). A job to keep is also decoded alone:
    // no job after it starts before it is done, so that its blocks and its deciphering spread
    // over every worker's core and the menu, which waits for it, comes first.
    bool keep = false;
    // The stream to read it from when `bytes` is null; null for the look-ahead's own stream.
    // It stays open until the job is taken or Forget is told of the stream.
    platform::File* stream = nullptr;
  };
  struct Result {
    bool unreadable = false;  // the stream ended before the payload did, or failed
    DecodeFault fault = DecodeFault::None;
    DecodedContent decoded;
  };

  // `stream`, when given, is read only by this look-ahead (one read at a time) until it ends.
  // Starts the workers the system grants, up to `workers`; with none, Take decodes each job.
  DecodeAhead(unsigned workers, uint64_t budget, platform::File* stream = nullptr);
  // Drops what is not taken, tells the decodes running to stop (DecodeStop.h) and waits for the
  // workers, which end as soon as their decodes do.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The jobs the installer thread will ask for next, in that order. Jobs already decoded or
  // being decoded are kept; anything else held before and not in `jobs` is dropped.
  void Schedule(const std::vector<Job>& jobs);

  // The result of job `id`, waiting while a worker decodes it. The content taken before is
  // taken to be dropped by now: it counts in the budget from its take to the next. a job no worker
  // has started yet is decoded on the calling thread, and so is one whose worker found no memory.
  // False when no such job is scheduled. A job to keep hands out a copy that shares the decoded
  // bytes and stays scheduled.
  bool Take(const void* id, Result& out);

  // For a job to keep that a worker is decoding: `look(bytes, length)` over the first bytes of
  // its content as they become final (once its digest matched), until it answers true; false
  // when it never does before the decode ends, or when no worker decodes the job now (Take then
  // answers). The program's build stamp is read so, without waiting for a large package 0.
  bool WatchPrefix(const void* id,
                   const std::function<bool(const uint8_t* bytes, size_t length)>& look);

  // Whether job `id` is scheduled and not yet taken.
  bool Scheduled(const void* id);

  // The workers that started.
  unsigned Workers();

  // Drops every job that reads `stream` and waits for those being decoded, so that the stream
  // can be closed.
  void Forget(const platform::File* stream);

  // For tests: what the look-ahead does, in the order it does it. Started and Finished come from
  // the thread that decodes job `id` (Finished with its fault); Stopping from the destructor's
  // thread, after the decodes running have been told to stop and before they are waited for.
  enum class Event : uint8_t { Started, Finished, Stopping };
  using Trace = void (*)(void* context, Event event, const void* id, DecodeFault fault);
  void TraceForTesting(Trace trace, void* context);

 private:
  struct Slot {
    Job job;
    bool started = false;
    bool done = false;
    Result result;
    std::shared_ptr<DecodePrefix> prefix;  // for a job to keep, while a worker decodes it
  };
  void Work();
  void Run(const Job& job, Result& result);  // never throws: no memory is a result
  void RunOnce(const Job& job, Result& result);
  uint64_t Cost(const Job& job) const;
  Slot* NextToStart();
  void Note(Event event, const void* id, DecodeFault fault = DecodeFault::None);

  std::mutex mutex_;
  std::condition_variable wake_;   // workers: a job may be started
  std::condition_variable ready_;  // the taker: a job is done
  std::list<Slot> slots_;          // in the order they will be taken
  uint64_t held_ = 0;              // cost of the slots started and not taken, and takenHeld_
  uint64_t takenHeld_ = 0;         // the content handed out by the last Take
  unsigned running_ = 0;
  unsigned workers_ = 0;
  uint64_t budget_ = 0;
  bool stopping_ = false;
  std::atomic<bool> stopDecodes_{false};  // what the decodes running look at (DecodeStop.h)
  Trace trace_ = nullptr;
  void* traceContext_ = nullptr;
  platform::File* stream_ = nullptr;
  std::mutex streamMutex_;  // one read at a time, of any stream
  // A worker with no job it may start joins the block loops of payloads being decoded (its own
  // look-ahead's or another's): this wakes it when one is posted or a core comes free.
  static void WakeToJoin(void* self);
  JoinWakeup joinWakeup_{&DecodeAhead::WakeToJoin, this};
  WorkerThreads threads_;  // last: they go first
};

}  // namespace tess
