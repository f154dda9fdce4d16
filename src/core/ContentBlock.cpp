/*
 * Holders share one heap block through a count kept inside it: copying adds a holder, moving hands
 * the pointer over, and the last holder to let go deletes the block. Allocate, Assign, Adopt and
 * Append all pass through Reset, so other holders keep the old bytes. WritableBytes protects them
 * too, by splitting off a private copy before a change in place.
 */
#include "core/ContentBlock.h"

#include <cstring>
#include <new>

namespace tess {

struct ContentBlock::Block {
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes;  // absent when length is 0
  int32_t shareCount = 1;
};

namespace {

// nothrow: a package too large for memory is a failure the caller reports, not an exception.
std::unique_ptr<uint8_t[]> NewBytes(uint32_t length) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[length]);
}

}  // namespace

ContentBlock::ContentBlock() : block_(new (std::nothrow) Block) {}

ContentBlock::ContentBlock(const ContentBlock& other) : block_(other.block_) {
  if (block_ != nullptr) {
    ++block_->shareCount;
  }
}

ContentBlock& ContentBlock::operator=(const ContentBlock& other) {
  if (this != &other) {
    // Letting go first also works when both holders share one block: the count goes 2, 1, 2 and
    // never reaches 0, because `other` still counts.
    Release();
    block_ = other.block_;
    if (block_ != nullptr) {
      ++block_->shareCount;
    }
  }
  return *this;
}

ContentBlock::ContentBlock(ContentBlock&& other) noexcept : block_(other.block_) {
  other.block_ = nullptr;
}

ContentBlock& ContentBlock::operator=(ContentBlock&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

ContentBlock::~ContentBlock() {
  Release();
}

void ContentBlock::Release() {
  if (block_ != nullptr && --block_->shareCount <= 0) {
    delete block_;
  }
  block_ = nullptr;
}

bool ContentBlock::Allocate(uint32_t length) {
  Reset();
  if (length == 0 || block_ == nullptr) {
    return false;
  }
  block_->bytes = NewBytes(length);
  if (!block_->bytes) {
    return false;
  }
  block_->length = length;
  return true;
}

// `bytes` must not point into this holder's own block: Allocate frees a sole holder's old bytes
// before the copy is made.
bool ContentBlock::Assign(const uint8_t* bytes, uint32_t length) {
  if (!Allocate(length)) {
    return false;
  }
  std::memcpy(block_->bytes.get(), bytes, length);
  return true;
}

void ContentBlock::Adopt(std::unique_ptr<uint8_t[]> bytes, uint32_t length) {
  Reset();
  if (block_ == nullptr || !bytes || length == 0) {
    return;
  }
  block_->bytes = std::move(bytes);
  block_->length = length;
}

bool ContentBlock::Append(const uint8_t* bytes, uint32_t length) {
  const uint32_t oldLength = Length();
  // Tested by subtraction because the sum could wrap: with 0xFFFFFFF0 bytes held, 15 more pass and
  // 16 are refused.
  if (length > UINT32_MAX - oldLength) {
    return false;
  }
  const uint32_t total = oldLength + length;
  if (total == 0) {
    return true;
  }
  std::unique_ptr<uint8_t[]> joined = NewBytes(total);
  if (!joined) {
    return false;
  }
  if (oldLength > 0) {
    std::memcpy(joined.get(), Bytes(), oldLength);
  }
  if (length > 0) {
    std::memcpy(joined.get() + oldLength, bytes, length);
  }
  // The old content goes only now, so a failed allocation above leaves it intact, and `bytes` may
  // point into it.
  Adopt(std::move(joined), total);
  return HasBytes();
}

void ContentBlock::Reset() {
  // A sole holder keeps its block and drops the bytes; a shared block stays with the others and
  // this holder gets a new one.
  if (block_ != nullptr && block_->shareCount == 1) {
    block_->bytes.reset();
    block_->length = 0;
    return;
  }
  Release();
  block_ = new (std::nothrow) Block;
}

uint32_t ContentBlock::Length() const {
  return block_ != nullptr ? block_->length : 0;
}

const uint8_t* ContentBlock::Bytes() const {
  return block_ != nullptr ? block_->bytes.get() : nullptr;
}

uint8_t* ContentBlock::WritableBytes() {
  if (!HasBytes()) {
    return nullptr;
  }
  if (block_->shareCount > 1) {
    std::unique_ptr<uint8_t[]> copy = NewBytes(block_->length);
    if (!copy) {
      return nullptr;
    }
    std::memcpy(copy.get(), block_->bytes.get(), block_->length);
    // Read before Release, which sets block_ to null.
    const uint32_t length = block_->length;
    Release();
    block_ = new (std::nothrow) Block;
    if (block_ == nullptr) {
      return nullptr;
    }
    block_->bytes = std::move(copy);
    block_->length = length;
  }
  return block_->bytes.get();
}

int32_t ContentBlock::ShareCount() const {
  return block_ != nullptr ? block_->shareCount : 0;
}

}  // namespace tess
