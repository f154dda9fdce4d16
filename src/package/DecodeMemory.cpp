#include "package/DecodeMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tess {

namespace {

std::atomic<uint64_t> g_held{0};
std::atomic<uint64_t> g_peak{0};
std::atomic<const std::function<bool(DecodeAllocation, size_t)>*> g_refuse{nullptr};

void Count(uint64_t bytes) {
  const uint64_t now = g_held += bytes;
  uint64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

// libbz2 frees without a size: each block of its state starts with its own.
constexpr size_t kStateHeader = alignof(std::max_align_t);

}  // namespace

bool MayAllocate(DecodeAllocation what, size_t bytes) {
  const auto* refuse = g_refuse.load();
  return refuse == nullptr || !(*refuse)(what, bytes);
}

uint64_t DecoderBytesHeld() {
  return g_held.load();
}

uint64_t DecoderBytesPeak() {
  return g_peak.load();
}

void ResetDecoderBytesPeak() {
  g_peak = g_held.load();
}

bool HeldBytes::Take(DecodeAllocation what, size_t bytes) {
  if (!MayAllocate(what, bytes)) {
    return false;
  }
  bytes_ += bytes;
  Count(bytes);
  return true;
}

void HeldBytes::Release() {
  g_held -= bytes_;
  bytes_ = 0;
}

bool DecoderBuffer::Allocate(DecodeAllocation what, size_t size) {
  Reset();
  if (size == 0) {
    return true;
  }
  if (!held_.Take(what, size)) {
    return false;
  }
  bytes_.reset(new (std::nothrow) uint8_t[size]);
  if (!bytes_) {
    held_.Release();
    return false;
  }
  size_ = size;
  return true;
}

bool DecoderBuffer::Grow(DecodeAllocation what, size_t size, size_t length) {
  DecoderBuffer grown;
  if (!grown.Allocate(what, std::max(size, length))) {
    return false;
  }
  if (length > 0) {
    std::memcpy(grown.bytes_.get(), bytes_.get(), length);
  }
  // The old bytes and their count go with `grown`.
  std::swap(bytes_, grown.bytes_);
  std::swap(size_, grown.size_);
  held_.Swap(grown.held_);
  return true;
}

void DecoderBuffer::Reset() {
  bytes_.reset();
  size_ = 0;
  held_.Release();
}

void* AllocateDecoderState(void*, int items, int size) {
  if (items < 0 || size < 0) {
    return nullptr;
  }
  const size_t bytes = static_cast<size_t>(items) * static_cast<size_t>(size);
  if (!MayAllocate(DecodeAllocation::DecoderState, bytes)) {
    return nullptr;
  }
  auto* block = static_cast<uint8_t*>(std::malloc(bytes + kStateHeader));
  if (block == nullptr) {
    return nullptr;
  }
  std::memcpy(block, &bytes, sizeof bytes);
  Count(bytes);
  return block + kStateHeader;
}

void FreeDecoderState(void*, void* address) {
  if (address == nullptr) {
    return;
  }
  uint8_t* block = static_cast<uint8_t*>(address) - kStateHeader;
  size_t bytes = 0;
  std::memcpy(&bytes, block, sizeof bytes);
  g_held -= bytes;
  std::free(block);
}

RefuseAllocationsForTesting::RefuseAllocationsForTesting(
    std::function<bool(DecodeAllocation, size_t)> refuse)
    : refuse_(std::move(refuse)) {
  g_refuse = &refuse_;
}

RefuseAllocationsForTesting::~RefuseAllocationsForTesting() {
  g_refuse = nullptr;
}

}  // namespace tess
