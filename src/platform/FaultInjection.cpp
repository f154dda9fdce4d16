#include "platform/FaultInjection.h"

namespace tess::platform {
namespace {

// A process fact like the host settings: tests set it, the program never does.
bool g_limited = false;
uint64_t g_remaining = 0;
bool g_flushesFail = false;

}  // namespace

void FailWritesAfter(uint64_t bytes) {
  g_limited = true;
  g_remaining = bytes;
}

void FailDiskFlushes() {
  g_flushesFail = true;
}

void ClearWriteFaults() {
  g_limited = false;
  g_remaining = 0;
  g_flushesFail = false;
}

bool DiskFlushFails() {
  return g_flushesFail;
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
