// What a decode on a look-ahead worker has made final so far, for a reader that needs only the
// first records of the content (the build stamp at start-up) and should not wait for the rest of
// a large payload. The bytes are shown only once the payload's digest has matched, and only
// while they stay where they are: a decode that fails, falls back to another way, or hands its
// content over withdraws them first.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tess {

class DecodePrefix {
 public:
  // The decode's side, from any of its threads.
  void DigestMatched();
  // The first `length` bytes at `bytes` are the content's and stay so until Withdraw.
  void Produced(const uint8_t* bytes, size_t length);
  void Withdraw();  // waits for a reader looking at them
  void Finish();    // the decode ended: a reader waits no more

  // The reader's side: `look(bytes, length)` under the lock once the digest matched (`length`
  // maybe 0, `bytes` then maybe null) and each time more is known, until it answers true (and
  // Watch does) or the decode ends (false).
  bool Watch(const std::function<bool(const uint8_t* bytes, size_t length)>& look);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const uint8_t* bytes_ = nullptr;
  size_t length_ = 0;
  bool digestMatched_ = false;
  bool finished_ = false;
};

// The prefix the decode on this thread makes known; null when nobody watches (set by the
// look-ahead's worker around a decode; the decode's helpers are handed the pointer).
DecodePrefix* CurrentDecodePrefix();

class DecodePrefixScope {
 public:
  explicit DecodePrefixScope(DecodePrefix* prefix);
  ~DecodePrefixScope();
  DecodePrefixScope(const DecodePrefixScope&) = delete;
  DecodePrefixScope& operator=(const DecodePrefixScope&) = delete;

 private:
  DecodePrefix* previous_;
};

// Withdraws what `prefix` (possibly null) shows when it goes: for the buffer a decode fills.
class PrefixWithdrawal {
 public:
  explicit PrefixWithdrawal(DecodePrefix* prefix) : prefix_(prefix) {}
  ~PrefixWithdrawal() {
    if (prefix_ != nullptr) {
      prefix_->Withdraw();
    }
  }
  PrefixWithdrawal(const PrefixWithdrawal&) = delete;
  PrefixWithdrawal& operator=(const PrefixWithdrawal&) = delete;

 private:
  DecodePrefix* prefix_;
};

}  // namespace tess
