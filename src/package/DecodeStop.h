// A decode whose result nobody will take stops early: a look-ahead that ends (the program quits
// at the language question, or leaves the menu) tells the decodes running on its workers to
// stop, and they look between their steps and their pieces instead of running to the end.
// The flag belongs to the look-ahead; the decode on its worker finds it through this thread's
// scope, and the helpers decoding its blocks through the pointer the decode hands them.
#pragma once

#include <atomic>

namespace tess {

// While it lives, decodes on this thread stop once `stop` is set.
class DecodeStopScope {
 public:
  explicit DecodeStopScope(const std::atomic<bool>& stop);
  ~DecodeStopScope();
  DecodeStopScope(const DecodeStopScope&) = delete;
  DecodeStopScope& operator=(const DecodeStopScope&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

// The flag that stops the decode on this thread; null when nothing can stop it (the installer's
// own thread, which decodes only what it takes at once).
const std::atomic<bool>* DecodeStopFlag();

// Whether the decode on this thread has been told to stop.
bool DecodeStopped();

// Whether `flag` (from DecodeStopFlag, possibly null) has been set.
inline bool StopSet(const std::atomic<bool>* flag) {
  return flag != nullptr && flag->load(std::memory_order_relaxed);
}

}  // namespace tess
