#include "platform/FaultInjection.h"

namespace tess::platform {
namespace {

// A process fact like the host settings: tests set it, the program never does.
bool g_limited = false;
uint64_t g_remaining = 0;

}  // namespace

void FailWritesAfter(uint64_t bytes) {
  g_limited = true;
  g_remaining = bytes;
}

void ClearWriteFaults() {
  g_limited = false;
  g_remaining = 0;
}

size_t TakeWriteAllowance(size_t bytes) {
  if (!g_limited) {
    return bytes;
  }
  size_t allowed = g_remaining < bytes ? static_cast<size_t>(g_remaining) : bytes;
  g_remaining -= allowed;
  return allowed;
}

}  // namespace tess::platform
