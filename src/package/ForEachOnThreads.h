// The package layer's one parallel loop: the digest pass and the block decode hand it their
// independent pieces of work.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace tess {

// fn(i) for every i below `count`, on up to `threads` threads, the calling one among them.
// Each i is taken once, in rising order across the threads. When the system refuses a thread,
// the ones that started (and the caller) do its share.
template <typename Fn>
void ForEachOnThreads(size_t count, unsigned threads, Fn&& fn) {
  std::atomic<size_t> next{0};
  auto loop = [&] {
    for (size_t i = next++; i < count; i = next++) {
      fn(i);
    }
  };
  std::vector<std::thread> helpers;
  const size_t extra = count == 0 ? 0 : std::min<size_t>(std::max(threads, 1u), count) - 1;
  for (size_t t = 0; t < extra; ++t) {
    try {
      helpers.emplace_back(loop);
    } catch (const std::system_error&) {
      break;
    }
  }
  loop();
  for (std::thread& helper : helpers) {
    helper.join();
  }
}

}  // namespace tess
