// bzip2 compression of one input with its blocks compressed on several threads, giving exactly
// the stream of libbz2's one-shot BZ2_bzBuffToBuffCompress(..., 9, 0, 0): the input is cut where
// libbz2 would close its blocks (bzip2::BlockStarts), each range is compressed alone as a
// one-block stream, and the blocks' bits are spliced into one stream with the combined CRC.
// A range is compressed by our own block encoder (Bzip2BlockEncoder.h), which writes libbz2's
// bytes; libbz2 compresses the ranges it declines (a periodic block). Packages stay
// reproducible: the bytes do not depend on the number of threads, nor on which encoder ran.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "package/WorkerThreads.h"

namespace tess {

// Told, while a stream is being put together, that its bytes [0, finalBytes) will not change any
// more, so the caller may work on them in place meanwhile; finalBytes 0 says the stream starts
// over (libbz2's stream replaces the spliced one) and what was worked on must be done again.
using StreamProgress = std::function<void(std::vector<uint8_t>& stream, size_t finalBytes)>;

// Threads that compress blocks for any number of callers at once. Memory stays bounded: at most
// a few blocks per thread are compressed and not yet spliced, whatever the number of callers.
// The threads are the ones the system grants (WorkerThreads.h); with none, each caller
// compresses its blocks itself, into the same stream.
class Bzip2BlockPool {
 public:
  explicit Bzip2BlockPool(unsigned threads);
  ~Bzip2BlockPool();
  Bzip2BlockPool(const Bzip2BlockPool&) = delete;
  Bzip2BlockPool& operator=(const Bzip2BlockPool&) = delete;

  // The level 9 stream of `data`, byte for byte what BZ2_bzBuffToBuffCompress gives. An input
  // of one block is compressed on a pool thread as one range. False if libbz2 fails. `progress`,
  // if given, hears after each block is spliced.
  bool Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& stream,
                const StreamProgress& progress = nullptr);

 private:
  struct Block {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<uint8_t> stream;
    bool ok = false;
    bool done = false;
  };

  void Work();
  // Takes `block` into the queue once fewer than the limit of blocks are held.
  void Enqueue(Block* block, std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable queued_;    // a block to compress, or stopping
  std::condition_variable finished_;  // a block compressed, or a place in the limit freed
  std::deque<Block*> waiting_;
  size_t held_ = 0;  // blocks queued, being compressed, or compressed and not yet spliced
  const size_t limit_;
  bool stopping_ = false;
  WorkerThreads threads_;
  unsigned started_ = 0;  // set once, before any caller
};

// The same stream as Bzip2BlockPool::Compress, its blocks one after the other on the calling
// thread.
bool Bzip2Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& stream);

// The level 9 stream of `data` from one libbz2 call on the calling thread: what the others must
// give, and what they fall back on.
bool Bzip2CompressOneShot(const uint8_t* data, size_t size, std::vector<uint8_t>& stream);

}  // namespace tess
