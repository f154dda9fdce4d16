// The package layer's one parallel loop: the digest pass and the block decode hand it their
// independent pieces of work.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "package/WorkerThreads.h"

namespace tess {

// fn(i) for every i below `count`, on up to `threads` threads, the calling one among them.
// Each i is taken once, in rising order across the threads. The helpers are the pool's
// (WorkerThreads.h): idle ones are reused. When the system refuses a thread, the ones that
// started (and the caller) do its share. `fn` must not throw.
template <typename Fn>
void ForEachOnThreads(size_t count, unsigned threads, Fn&& fn) {
  std::atomic<size_t> next{0};
  auto loop = [&] {
    for (size_t i = next++; i < count; i = next++) {
      fn(i);
    }
  };
  const size_t extra = count == 0 ? 0 : std::min<size_t>(std::max(threads, 1u), count) - 1;
  WorkerThreads helpers;
  // One reference: held by the function object itself, so handing it over allocates nothing.
  helpers.Start(static_cast<unsigned>(extra), [&loop] { loop(); });
  loop();
  helpers.Join();
}

}  // namespace tess
