// A shared byte block: the bytes of the one decoded package. Copies of a holder share the block;
// a holder that is about to change the bytes in place takes a private copy first.
#pragma once

#include <cstdint>
#include <memory>

namespace tess {

class ContentBlock {
 public:
  ContentBlock();  // an empty block (length 0, no bytes)
  ContentBlock(const ContentBlock& other);
  ContentBlock& operator=(const ContentBlock& other);
  ContentBlock(ContentBlock&& other) noexcept;
  ContentBlock& operator=(ContentBlock&& other) noexcept;
  ~ContentBlock();

  // A new block of `length` uninitialised bytes. Returns false (leaving an empty block) when the
  // memory cannot be had or length is 0.
  bool Allocate(uint32_t length);
  // A new block holding a copy of `length` bytes. False as Allocate.
  bool Assign(const uint8_t* bytes, uint32_t length);
  // Takes ownership of `bytes` (allocated with new[]) as the new block, without copying.
  void Adopt(std::unique_ptr<uint8_t[]> bytes, uint32_t length);
  // A new block: the old bytes followed by `length` more.
  bool Append(const uint8_t* bytes, uint32_t length);
  void Reset();  // back to an empty block

  uint32_t Length() const;
  bool HasBytes() const { return Length() > 0; }
  const uint8_t* Bytes() const;  // null when there are no bytes
  // Bytes that may be changed in place; a shared block is copied first. Null on failure.
  uint8_t* WritableBytes();
  int32_t ShareCount() const;  // for tests: holders of this block (1 when alone)

 private:
  struct Block;
  void Release();
  Block* block_ = nullptr;  // null only after a failed allocation; behaves as an empty block
};

}  // namespace tess
