#include "package/DecodeStop.h"

namespace tess {

namespace {

thread_local const std::atomic<bool>* t_stop = nullptr;

}  // namespace

DecodeStopScope::DecodeStopScope(const std::atomic<bool>& stop) : previous_(t_stop) {
  t_stop = &stop;
}

DecodeStopScope::~DecodeStopScope() {
  t_stop = previous_;
}

const std::atomic<bool>* DecodeStopFlag() {
  return t_stop;
}

bool DecodeStopped() {
  return StopSet(t_stop);
}

}  // namespace tess
