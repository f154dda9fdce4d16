// The cores the decoding may use at once: DecodeWorkerCount(). A thread counts one while it
// decodes a payload; a payload with several bzip2 blocks borrows the cores nobody counts for
// its blocks, so a lone large payload uses the cores the look-ahead leaves idle, and with one
// worker nothing is ever borrowed.
#pragma once

namespace tess {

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

// Up to `wanted` cores nobody counts, held until it goes.
class BorrowedCores {
 public:
  explicit BorrowedCores(unsigned wanted);
  ~BorrowedCores();
  BorrowedCores(const BorrowedCores&) = delete;
  BorrowedCores& operator=(const BorrowedCores&) = delete;
  unsigned Count() const { return count_; }

 private:
  unsigned count_ = 0;
};

}  // namespace tess
