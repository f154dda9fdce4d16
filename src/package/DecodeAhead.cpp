#include "package/DecodeAhead.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "package/Bzip2BlockDecode.h"
#include "package/Bzip2Blocks.h"
#include "package/DecodeCores.h"
#include "package/DecodeMemory.h"
#include "package/DecodeStop.h"
#include "platform/Environment.h"
#include "platform/File.h"
#include "platform/Processors.h"

namespace tess {

unsigned WorkerCountFrom(const char* value, unsigned cores) {
  if (value != nullptr && value[0] >= '0' && value[0] <= '9') {
    char* end = nullptr;
    const unsigned long asked = std::strtoul(value, &end, 10);
    if (*end == '\0' && asked >= 1) {
      return static_cast<unsigned>(std::min<unsigned long>(asked, 256));
    }
  }
  return cores > 0 ? cores : 1u;
}

unsigned DecodeWorkerCount() {
  static const unsigned count = [] {
    std::string value;
    const bool set = platform::GetEnvironmentUtf8("TESS_THREADS", value);
    return WorkerCountFrom(set ? value.c_str() : nullptr, platform::UsableProcessorCount());
  }();
  return count;
}

DecodeAhead::DecodeAhead(unsigned workers, uint64_t budget, platform::File* stream)
    : workers_(workers > 0 ? workers : 1), budget_(budget), stream_(stream) {
  // With fewer threads than asked (none, even), the look-ahead is shorter and Take decodes what
  // no worker started.
  const unsigned started = threads_.Start(workers_, [this] { Work(); });
  std::lock_guard<std::mutex> lock(mutex_);
  workers_ = started;
}

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Nobody takes what they decode now: the program is quitting, or the look-ahead gives its
  // memory back. Waiting for whole payloads would hold the exit for them.
  stopDecodes_ = true;
  Note(Event::Stopping, nullptr);
  wake_.notify_all();
  threads_.Join();
}

void DecodeAhead::TraceForTesting(Trace trace, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  trace_ = trace;
  traceContext_ = context;
}

void DecodeAhead::Note(Event event, const void* id, DecodeFault fault) {
  Trace trace = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    trace = trace_;
    context = traceContext_;
  }
  if (trace != nullptr) {
    trace(context, event, id, fault);
  }
}

unsigned DecodeAhead::Workers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return workers_;
}

uint64_t DecodeAhead::Cost(const Job& job) const {
  // The encoded bytes, the content, and libbz2's state (for the best level: the stream's own is
  // not known before it is deciphered). A payload that may hold several bzip2 blocks (at any
  // level) may be decoded with its blocks apart, whose pieces wait beside the output until they
  // are put in place (a window of them, bzip2::kPieceBytesHeld); the helpers that decode them
  // hold their own budget (DecodeCores.h).
  const uint32_t unpacked = job.keys.unpackedSize;
  const bool mayBeSplit = unpacked > bzip2::MaxBlockBytes(1) / 5 * 4;
  return static_cast<uint64_t>(job.size) + unpacked + DecoderStateBytes(bzip2::kBestLevel) +
         (mayBeSplit ? std::min<uint64_t>(unpacked, bzip2::kPieceBytesHeld) : 0);
}

void DecodeAhead::Schedule(const std::vector<Job>& jobs) {
  // A slot for every job first, while nothing is changed yet: running out of memory here leaves
  // the schedule as it was (slots being decoded must stay where their workers find them).
  std::list<Slot> fresh(jobs.size());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::list<Slot> kept;
    for (const Job& job : jobs) {
      auto found = std::find_if(slots_.begin(), slots_.end(),
                                [&](const Slot& slot) { return slot.job.id == job.id; });
      if (found != slots_.end()) {
        kept.splice(kept.end(), slots_, found);
        // Kept only as long as the newest list says so: package 0, decoded at start-up for the
        // build stamp and kept for the next action, is let go once that action takes it.
        kept.back().job.keep = job.keep;
      } else {
        kept.splice(kept.end(), fresh, fresh.begin());
        kept.back().job = job;
      }
    }
    // What is no longer wanted: results are dropped; jobs being decoded finish into slots that
    // stay until then, after every wanted one.
    for (auto it = slots_.begin(); it != slots_.end();) {
      if (it->started && !it->done) {
        it->job.id = nullptr;  // nobody asks for it any more
        kept.splice(kept.end(), slots_, it++);
      } else {
        if (it->done) {
          held_ -= Cost(it->job);
        }
        it = slots_.erase(it);
      }
    }
    slots_.swap(kept);
  }
  wake_.notify_all();
}

DecodeAhead::Slot* DecodeAhead::NextToStart() {
  // Look-ahead is bounded twice: by memory, and by what the workers can use (one job being
  // decoded and one waiting per worker).
  size_t ahead = 0;
  for (Slot& slot : slots_) {
    if (slot.job.keep && slot.job.id != nullptr && !slot.done) {
      // Decoded alone: it takes the idle cores for its blocks, and the menu waits for it.
      const bool fits = held_ == 0 || held_ + Cost(slot.job) <= budget_;
      return !slot.started && fits ? &slot : nullptr;
    }
    if (!slot.started) {
      const bool fits = held_ == 0 || held_ + Cost(slot.job) <= budget_;
      return fits && ahead < 2 * workers_ && slot.job.id != nullptr ? &slot : nullptr;
    }
    ++ahead;
  }
  return nullptr;
}

void DecodeAhead::WakeToJoin(void* self) {
  DecodeAhead& ahead = *static_cast<DecodeAhead*>(self);
  // Taken and let go, so that a worker between its look at the loops and its wait sees this.
  { const std::lock_guard<std::mutex> lock(ahead.mutex_); }
  ahead.wake_.notify_all();
}

void DecodeAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Slot* slot = nullptr;
    wake_.wait(lock, [&] {
      return stopping_ || (slot = NextToStart()) != nullptr || PostedLoopWantsHelp();
    });
    if (stopping_) {
      return;
    }
    if (slot == nullptr) {
      // Nothing of its own to start: the blocks of a payload being decoded, on this core.
      lock.unlock();
      const bool joined = JoinPostedLoop();
      lock.lock();
      if (!joined) {
        // The loop ended or its core was taken in between: look again a little later rather
        // than spin on a guess that is still true.
        wake_.wait_for(lock, std::chrono::milliseconds(2));
      }
      continue;
    }
    slot->started = true;
    held_ += Cost(slot->job);
    ++running_;
    const Job job = slot->job;
    std::shared_ptr<DecodePrefix> prefix;
    if (job.keep) {
      try {
        prefix = std::make_shared<DecodePrefix>();
        slot->prefix = prefix;
      } catch (const std::bad_alloc&) {
        // Without it the job is only taken whole.
      }
    }
    Result result;
    lock.unlock();
    ready_.notify_all();  // a reader of its first records waits for it to start
    Note(Event::Started, job.id);
    {
      const DecodeStopScope stoppable(stopDecodes_);
      const DecodePrefixScope watched(prefix.get());
      Run(job, result);
    }
    if (prefix != nullptr) {
      prefix->Finish();
    }
    Note(Event::Finished, job.id, result.fault);
    lock.lock();
    --running_;
    slot->result = std::move(result);
    slot->done = true;
    if (slot->job.id == nullptr) {  // dropped while it was decoded
      held_ -= Cost(slot->job);
      slots_.remove_if([slot](const Slot& s) { return &s == slot; });
    }
    ready_.notify_all();
    wake_.notify_all();
  }
}

void DecodeAhead::Run(const Job& job, Result& result) {
  try {
    RunOnce(job, result);
  } catch (const std::bad_alloc&) {
    result = Result();
    result.fault = DecodeFault::OutOfMemory;
  }
}

void DecodeAhead::RunOnce(const Job& job, Result& result) {
  const DecodingThread counted;
  ContentBlock& content = result.decoded.content;
  content.Reset();
  result.unreadable = false;
  if (job.size > 0 &&
      (!MayAllocate(DecodeAllocation::Payload, job.size) || !content.Allocate(job.size))) {
    result.fault = DecodeFault::OutOfMemory;
    return;
  }
  if (job.bytes != nullptr) {
    if (job.size > 0) {
      std::memcpy(content.WritableBytes(), job.bytes, job.size);
    }
  } else if (platform::File* stream = job.stream != nullptr ? job.stream : stream_;
             job.size > 0 && stream != nullptr) {
    std::lock_guard<std::mutex> lock(streamMutex_);
    if (!stream->Seek(job.offset) || stream->Read(content.WritableBytes(), job.size) != job.size) {
      result.unreadable = true;
      content.Reset();
      return;
    }
  }
  // A built-in payload stays in the program's image: its digest is checked there, beside the
  // decode.
  result.fault = DecodePayload(job.keys, result.decoded, job.bytes);
}

bool DecodeAhead::Take(const void* id, Result& out) {
  std::unique_lock<std::mutex> lock(mutex_);
  held_ -= takenHeld_;
  takenHeld_ = 0;
  auto found = std::find_if(slots_.begin(), slots_.end(),
                            [&](const Slot& slot) { return id != nullptr && slot.job.id == id; });
  if (found == slots_.end()) {
    return false;
  }
  if (!found->started && !found->job.keep) {
    // Nobody got to it yet: decoding it here is sooner than waiting for a worker.
    const Job job = found->job;
    slots_.erase(found);
    lock.unlock();
    wake_.notify_all();
    Run(job, out);
    lock.lock();
    takenHeld_ = out.decoded.content.Length();
    held_ += takenHeld_;
    return true;
  }
  if (!found->started) {
    // One to keep is decoded here, into its slot.
    found->started = true;
    held_ += Cost(found->job);
    const Job job = found->job;
    Result result;
    lock.unlock();
    Run(job, result);
    lock.lock();
    found->result = std::move(result);
    found->done = true;
  }
  ready_.wait(lock, [&] { return found->done; });
  if (found->result.fault == DecodeFault::OutOfMemory) {
    // A worker found no memory while the others held theirs: once more here, with its own
    // attempt given back first. What this finds is the answer.
    const Job job = found->job;
    found->result = Result();
    lock.unlock();
    Result again;
    Run(job, again);
    lock.lock();
    found->result = std::move(again);
  }
  if (found->job.keep) {
    // Only this thread holds or copies kept results, so sharing the block needs no lock of its
    // own: the copy is made and later dropped here.
    out.unreadable = found->result.unreadable;
    out.fault = found->result.fault;
    out.decoded = found->result.decoded;
    return true;
  }
  out = std::move(found->result);
  held_ -= Cost(found->job);
  takenHeld_ = out.decoded.content.Length();
  held_ += takenHeld_;
  slots_.erase(found);
  lock.unlock();
  wake_.notify_all();
  return true;
}

}  // namespace tess

namespace tess {

bool DecodeAhead::WatchPrefix(
    const void* id, const std::function<bool(const uint8_t* bytes, size_t length)>& look) {
  std::shared_ptr<DecodePrefix> prefix;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    auto found = std::find_if(slots_.begin(), slots_.end(),
                              [&](const Slot& slot) { return id != nullptr && slot.job.id == id; });
    if (found == slots_.end() || !found->job.keep || workers_ == 0) {
      return false;
    }
    // A worker starts a job to keep as soon as it is free (it comes first, and alone); should
    // none come to it in time, Take answers instead.
    ready_.wait_for(lock, std::chrono::seconds(1), [&] { return found->started || stopping_; });
    if (!found->started || found->done) {
      return false;
    }
    prefix = found->prefix;
  }
  return prefix != nullptr && prefix->Watch(look);
}

bool DecodeAhead::Scheduled(const void* id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return id != nullptr && std::any_of(slots_.begin(), slots_.end(),
                                      [&](const Slot& slot) { return slot.job.id == id; });
}

void DecodeAhead::Forget(const platform::File* stream) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto reads = [&](const Slot& slot) {
    return stream != nullptr && slot.job.bytes == nullptr && slot.job.stream == stream;
  };
  for (auto it = slots_.begin(); it != slots_.end();) {
    if (!reads(*it)) {
      ++it;
    } else if (it->started && !it->done) {
      it->job.id = nullptr;  // its worker drops it when done
      ++it;
    } else {
      if (it->done) {
        held_ -= Cost(it->job);
      }
      it = slots_.erase(it);
    }
  }
  ready_.wait(lock, [&] { return std::none_of(slots_.begin(), slots_.end(), reads); });
  lock.unlock();
  wake_.notify_all();
}

}  // namespace tess
