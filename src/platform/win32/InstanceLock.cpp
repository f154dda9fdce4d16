// The one-installer lock on Windows: a named mutex. "Global\" rather than "Local\": the installer
// writes the machine's c:\vad and registers a component for every user, so an installer running
// in another session (fast user switching, a remote desktop) must count as well. The system
// closes the handle when the process ends, however it ends, and the name goes with the last one.
#include "platform/InstanceLock.h"

#include <windows.h>

namespace tess::platform {

namespace {

constexpr const char* kMutexName = "Global\\setup_tess.one-installer-at-a-time";

}  // namespace

InstanceLock::InstanceLock() {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kMutexName);
  const DWORD error = GetLastError();
  if (mutex == nullptr) {
    // It exists, made by another user's installer whose rights this one lacks.
    heldElsewhere_ = error == ERROR_ACCESS_DENIED;
    return;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    heldElsewhere_ = true;
    CloseHandle(mutex);
    return;
  }
  handle_ = reinterpret_cast<intptr_t>(mutex);
}

InstanceLock::~InstanceLock() {
  if (handle_ != -1) {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
  }
}

}  // namespace tess::platform
