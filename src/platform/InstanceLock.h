// One installer at a time per machine. On Windows a named mutex in the global namespace, so that
// an installer started in another session (another user, a remote desktop) counts too; on the
// simulated host an flock on the folder that is the machine's drive c:. Either is let go by the
// system when the process ends, however it ends, so a killed installer never blocks the next.
#pragma once

#include <cstdint>

namespace tess::platform {

class InstanceLock {
 public:
  // Tries once and never waits.
  InstanceLock();
  ~InstanceLock();  // releases the claim
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Another process holds the machine. False when this one holds it, and also when the claim
  // could not be made at all (an installer is not stopped by the lock's own trouble).
  bool HeldElsewhere() const { return heldElsewhere_; }

 private:
  intptr_t handle_ = -1;
  bool heldElsewhere_ = false;
};

}  // namespace tess::platform
