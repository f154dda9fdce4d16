// How one payload's deciphering and block-magic scan are cut into chunks for the pool's threads.
#pragma once

#include <algorithm>
#include <cstddef>

namespace tess {

// Below this a chunk's work costs less than waking a thread for it.
constexpr size_t kMinChunkBytes = size_t{256} << 10;
// Bounds what the split keeps per chunk (a cipher block, a list of candidates).
constexpr size_t kMostChunks = 64;

// Chunks for `bytes` of work on `threads` threads: a few per thread, so that the others make up
// for a thread the shared machine slows down, each at least kMinChunkBytes. One for one thread.
constexpr size_t ChunkCount(size_t bytes, unsigned threads) {
  if (threads <= 1) {
    return 1;
  }
  const size_t wanted = std::min<size_t>(bytes / kMinChunkBytes, size_t{4} * threads);
  return std::clamp<size_t>(wanted, 1, kMostChunks);
}

// The threads worth asking for `bytes` of work when `cores` could run it: no more than there are
// chunks of the smallest size.
constexpr unsigned ThreadsWorthAsking(size_t bytes, unsigned cores) {
  const size_t chunks = bytes / kMinChunkBytes;
  return static_cast<unsigned>(std::clamp<size_t>(std::min<size_t>(chunks, cores), 1, cores));
}

}  // namespace tess
