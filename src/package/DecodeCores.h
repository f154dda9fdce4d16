// The cores the decoding may use at once: DecodeWorkerCount(). A thread counts one while it
// decodes a payload; a payload with several bzip2 blocks borrows the cores nobody counts for
// its blocks, so a lone large payload uses the cores the look-ahead leaves idle, and with one
// worker nothing is ever borrowed.
#pragma once

#include <cstdint>

namespace tess {

// What one helper of a decode with the blocks apart holds while it decodes a piece of a stream
// at `level`: libbz2's state and the piece's block cut out as a stream of its own. (The pieces'
// decoded bytes are the payload's, counted by its look-ahead.)
uint64_t BlockHelperBytes(int level);
// What all helpers borrowed at once may hold together: a lone large payload spreads over the
// idle cores, but no more of them than this memory allows, however many cores there are.
constexpr uint64_t kBlockHelperBudget = 64ull << 20;

// Whether a core is idle: fewer threads decode and cores are borrowed than DecodeWorkerCount().
bool CoreIdle();

// Counts the calling thread for as long as it lives (once, however deeply nested).
class DecodingThread {
 public:
  DecodingThread();
  ~DecodingThread();
  DecodingThread(const DecodingThread&) = delete;
  DecodingThread& operator=(const DecodingThread&) = delete;

 private:
  bool counted_ = false;
};

// Up to `wanted` cores nobody counts, each with `bytesEach` of the helpers' memory, held until it
// goes.
class BorrowedCores {
 public:
  BorrowedCores(unsigned wanted, uint64_t bytesEach);
  ~BorrowedCores();
  BorrowedCores(const BorrowedCores&) = delete;
  BorrowedCores& operator=(const BorrowedCores&) = delete;
  unsigned Count() const { return count_; }

 private:
  unsigned count_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace tess
