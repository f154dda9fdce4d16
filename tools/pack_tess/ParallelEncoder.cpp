#include "ParallelEncoder.h"

#include "compress/Bzip2ParallelCompress.h"
#include "compress/PayloadEncoder.h"
#include "package/DecodeAhead.h"

namespace tess::pack {

namespace {

// What a job of `contentBytes` counts against the budget: its content now, about as much again
// once encoded.
uint64_t HeldBytes(uint64_t contentBytes) {
  return 2 * contentBytes;
}

void Encode(EncodeJob& job, Bzip2BlockPool* blocks) {
  job.ok =
      EncodePayload(job.content, job.keys.key, job.keys.iv, job.payload, job.descriptor, blocks);
  job.descriptor.payload = 0;
  job.content.clear();
}

}  // namespace

unsigned EncodeWorkerCount() {
  return DecodeWorkerCount();
}

EncodePipeline::EncodePipeline(unsigned workers, uint64_t budget)
    : workers_(workers > 0 ? workers : 1), budget_(budget) {
  if (workers_ == 1) {
    return;
  }
  blocks_ = std::make_unique<Bzip2BlockPool>(workers_);
  const unsigned started = threads_.Start(workers_, [this] { Work(); });
  // Without a worker, Submit encodes each job itself (its blocks still on the block pool's
  // threads, if it got any); with fewer, the window is theirs.
  workers_ = started > 0 ? started : 1;
}

EncodePipeline::~EncodePipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  threads_.Join();
}

void EncodePipeline::KeepSpare(std::vector<uint8_t>& content) {
  // The caller holds the lock. The smaller area is freed: at most one is kept.
  if (content.capacity() > spare_.capacity()) {
    spare_.swap(content);
  }
  std::vector<uint8_t>().swap(content);
}

std::vector<uint8_t> EncodePipeline::TakeSpareContent() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<uint8_t> content;
  content.swap(spare_);
  return content;
}

void EncodePipeline::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) {
      return;
    }
    Slot* slot = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    Encode(slot->job, blocks_.get());
    lock.lock();
    KeepSpare(slot->job.content);
    slot->done = true;
    encoded_.notify_all();
  }
}

bool EncodePipeline::TakeOldest(std::string& error) {
  std::unique_ptr<Slot> slot;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The caller must have seen a non-empty window_; only the submitting thread removes slots, so
    // front() stays valid during the wait.
    encoded_.wait(lock, [this] { return window_.front()->done; });
    slot = std::move(window_.front());
    window_.pop_front();
    held_ -= slot->bytes;
  }
  return slot->sink(slot->job, error);
}

bool EncodePipeline::Full(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  return !window_.empty() &&
         (held_ + bytes > budget_ || window_.size() >= 2 * static_cast<size_t>(workers_));
}

bool EncodePipeline::MakeRoom(uint64_t contentBytes, std::string& error) {
  const uint64_t bytes = HeldBytes(contentBytes);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (window_.empty() || held_ + bytes <= budget_) {
        return true;
      }
    }
    if (!TakeOldest(error)) {
      return false;
    }
  }
}

bool EncodePipeline::Submit(EncodeJob job, Sink sink, std::string& error) {
  if (threads_.Count() == 0) {
    Encode(job, blocks_.get());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      KeepSpare(job.content);
    }
    return sink(job, error);
  }
  const uint64_t bytes = HeldBytes(job.content.size());
  while (Full(bytes)) {
    if (!TakeOldest(error)) {
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    slot->sink = std::move(sink);
    slot->bytes = bytes;
    held_ += bytes;
    waiting_.push_back(slot.get());
    window_.push_back(std::move(slot));
  }
  queued_.notify_one();
  return true;
}

bool EncodePipeline::Drain(std::string& error) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (window_.empty()) {
        return true;
      }
    }
    if (!TakeOldest(error)) {
      return false;
    }
  }
}

}  // namespace tess::pack
