// The memory a decode takes beside the payload and the content it makes: libbz2's state, and the
// pieces of a stream decoded with its blocks apart. Every such allocation goes through here, so
// that it is counted (the look-ahead's budget and the tests see what decoders hold) and so that
// a test can refuse it, as memory that runs out; production code never refuses anything here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace tess {

enum class DecodeAllocation : uint8_t {
  Payload,       // the encoded bytes copied or read for a decode on a worker
  Output,        // the block the content is decompressed into
  DecoderState,  // libbz2's state for one stream
  PieceTable,    // the candidate block starts and the pieces of a block-apart decode
  PieceBytes,    // a piece decoded apart, until it is put in place
  PieceStream,   // a piece's block cut out as a stream of its own
};

// False when a test refuses `bytes` for `what`; the caller then acts as if memory ran out.
bool MayAllocate(DecodeAllocation what, size_t bytes);

// libbz2's state for one stream at `level` (1..9) in its fast mode: the decoded block as 32-bit
// words, and the fixed tables.
constexpr uint64_t DecoderStateBytes(int level) {
  return static_cast<uint64_t>(level) * 100000 * 4 + 65536;
}

// Bytes held for the decoders' own use (every kind but Payload and Output), in the whole process.
uint64_t DecoderBytesHeld();
// The most held at once since the last reset.
uint64_t DecoderBytesPeak();
void ResetDecoderBytesPeak();

// A count of bytes held, given back when it goes.
class HeldBytes {
 public:
  HeldBytes() = default;
  ~HeldBytes() { Release(); }
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  // Counts `bytes` more for `what`; false (counting nothing) when refused.
  bool Take(DecodeAllocation what, size_t bytes);
  void Release();
  void Swap(HeldBytes& other) { std::swap(bytes_, other.bytes_); }

 private:
  size_t bytes_ = 0;
};

// A byte buffer of the decoder's own: allocated without throwing, counted while it lives.
class DecoderBuffer {
 public:
  // False, leaving the buffer empty, when the memory cannot be had. The old bytes are dropped.
  bool Allocate(DecodeAllocation what, size_t size);
  // Keeps the first `length` bytes in a buffer of `size` (at least `length`); false, leaving the
  // buffer as it was, when the memory cannot be had.
  bool Grow(DecodeAllocation what, size_t size, size_t length);
  void Reset();
  uint8_t* Data() const { return bytes_.get(); }
  size_t Size() const { return size_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  HeldBytes held_;
};

// libbz2's allocator hooks (bz_stream::bzalloc and bzfree), counting its state as DecoderState.
void* AllocateDecoderState(void* opaque, int items, int size);
void FreeDecoderState(void* opaque, void* address);

// For tests: while one lives, `refuse` is asked about every allocation above (from any thread)
// and refuses it by answering true.
class RefuseAllocationsForTesting {
 public:
  explicit RefuseAllocationsForTesting(std::function<bool(DecodeAllocation, size_t)> refuse);
  ~RefuseAllocationsForTesting();
  RefuseAllocationsForTesting(const RefuseAllocationsForTesting&) = delete;
  RefuseAllocationsForTesting& operator=(const RefuseAllocationsForTesting&) = delete;

 private:
  std::function<bool(DecodeAllocation, size_t)> refuse_;
};

}  // namespace tess
