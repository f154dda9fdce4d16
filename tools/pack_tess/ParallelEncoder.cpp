#include "ParallelEncoder.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "package/PayloadEncoder.h"

namespace tess::pack {

namespace {

void Encode(EncodeJob& job) {
  job.ok = EncodePayload(job.content, job.keys.key, job.keys.iv, job.payload, job.descriptor);
  job.descriptor.payload = 0;
  job.content.clear();
  job.content.shrink_to_fit();
}

}  // namespace

unsigned EncodeBatchSize() {
  return std::max(1u, std::thread::hardware_concurrency());
}

void EncodeAll(std::vector<EncodeJob>& jobs) {
  const size_t workers = std::min<size_t>(EncodeBatchSize(), jobs.size());
  if (workers <= 1) {
    for (auto& job : jobs) {
      Encode(job);
    }
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&]() {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      Encode(jobs[i]);
    }
  };
  std::vector<std::thread> threads;
  for (size_t t = 0; t < workers; ++t) {
    threads.emplace_back(work);
  }
  for (auto& thread : threads) {
    thread.join();
  }
}

}  // namespace tess::pack
