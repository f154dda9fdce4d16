// Encodes payloads on worker threads while the packer reads the next ones, and hands the encoded
// ones back in the order they were submitted: bzip2 at its best ratio is what a pack spends its
// time on, and payloads are independent of each other, so the output is the same bytes whatever
// the number of workers. The bzip2 blocks of every payload are compressed on one shared pool of
// as many threads, so one large payload keeps every core busy too; the workers themselves do the
// rest of each payload (cutting into blocks, splicing, Blowfish, MD5).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KeySource.h"
#include "core/PackageDescriptor.h"
#include "package/WorkerThreads.h"

namespace tess {
class Bzip2BlockPool;
}

namespace tess::pack {

struct EncodeJob {
  std::vector<uint8_t> content;
  KeyPair keys;
  std::vector<uint8_t> payload;    // filled by the encoder
  PackageDescriptor descriptor{};  // filled by the encoder; payload left 0
  bool ok = false;
};

// What the submitted payloads may hold in memory at once (their contents, then their encoded
// bytes) before Submit waits for the oldest to be taken; one payload larger than this still goes
// through, alone. The block pool needs only a few blocks per thread at a time, and the encoders'
// own areas come on top, so more would raise the peak without keeping more threads busy.
constexpr uint64_t kEncodeBudget = 128ull << 20;

class EncodePipeline {
 public:
  // Takes an encoded job, in submission order; false with `error` stops the pack.
  using Sink = std::function<bool(EncodeJob& job, std::string& error)>;

  // `workers` 1 encodes each job inside Submit, on the calling thread; so does a pipeline whose
  // threads the system refused. With fewer than asked, the ones granted encode.
  EncodePipeline(unsigned workers, uint64_t budget);
  ~EncodePipeline();
  EncodePipeline(const EncodePipeline&) = delete;
  EncodePipeline& operator=(const EncodePipeline&) = delete;

  // Queues `job`, first handing the oldest encoded jobs to their sinks while the pipeline is
  // over its budget or holds twice as many jobs as workers. Sinks run on the calling thread.
  bool Submit(EncodeJob job, Sink sink, std::string& error);
  // Before `contentBytes` of a job's content are read: hands the oldest encoded jobs to their
  // sinks while the pipeline and those bytes would be over its budget, so the next file is read
  // into the room the budget leaves, not beside everything queued.
  bool MakeRoom(uint64_t contentBytes, std::string& error);
  // An empty content area to read the next job into: the largest one an encoded job left, so
  // its pages are not faulted in and zeroed again (on one thread, while the workers wait for the
  // content), or a new one.
  std::vector<uint8_t> TakeSpareContent();
  // Hands every job still queued to its sink.
  bool Drain(std::string& error);

 private:
  struct Slot {
    EncodeJob job;
    Sink sink;
    uint64_t bytes = 0;
    bool done = false;
  };

  bool TakeOldest(std::string& error);
  // Keeps an encoded job's content area for the next job when it is the largest one left.
  void KeepSpare(std::vector<uint8_t>& content);
  // Whether a job of `bytes` must wait for the oldest to be taken.
  bool Full(uint64_t bytes);
  void Work();

  unsigned workers_;  // the threads that started; 1 when none did
  const uint64_t budget_;
  std::mutex mutex_;
  std::condition_variable queued_;            // a job to encode, or stopping
  std::condition_variable encoded_;           // a job finished
  std::deque<std::unique_ptr<Slot>> window_;  // submitted, not yet taken, oldest first
  std::deque<Slot*> waiting_;                 // submitted, not yet started
  uint64_t held_ = 0;                         // bytes of the window's jobs
  std::vector<uint8_t> spare_;                // empty; what it holds is reserved memory
  bool stopping_ = false;
  std::unique_ptr<Bzip2BlockPool> blocks_;  // declared before the workers, who use it
  WorkerThreads threads_;
};

// Workers for a pack: TESS_THREADS as the installer reads it, by default the processors the
// process may run on.
unsigned EncodeWorkerCount();

}  // namespace tess::pack
