#include "package/DecodePrefix.h"

namespace tess {

namespace {
thread_local DecodePrefix* t_prefix = nullptr;
}  // namespace

void DecodePrefix::DigestMatched() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    digestMatched_ = true;
  }
  changed_.notify_all();
}

void DecodePrefix::Produced(const uint8_t* bytes, size_t length) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytes_ = bytes;
    length_ = length;
  }
  changed_.notify_all();
}

void DecodePrefix::Withdraw() {
  const std::lock_guard<std::mutex> lock(mutex_);
  bytes_ = nullptr;
  length_ = 0;
}

void DecodePrefix::Finish() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    bytes_ = nullptr;
    length_ = 0;
  }
  changed_.notify_all();
}

bool DecodePrefix::Watch(const std::function<bool(const uint8_t* bytes, size_t length)>& look) {
  std::unique_lock<std::mutex> lock(mutex_);
  size_t seen = 0;
  bool lookedAtDigest = false;
  for (;;) {
    if (digestMatched_ && (!lookedAtDigest || (bytes_ != nullptr && length_ > seen))) {
      // Once as soon as the digest matched, with whatever is final by then (maybe nothing).
      lookedAtDigest = true;
      seen = bytes_ != nullptr ? length_ : 0;
      if (look(bytes_, seen)) {
        return true;
      }
    }
    if (finished_) {
      return false;
    }
    changed_.wait(lock);
  }
}

DecodePrefix* CurrentDecodePrefix() {
  return t_prefix;
}

DecodePrefixScope::DecodePrefixScope(DecodePrefix* prefix) : previous_(t_prefix) {
  t_prefix = prefix;
}

DecodePrefixScope::~DecodePrefixScope() {
  t_prefix = previous_;
}

}  // namespace tess
