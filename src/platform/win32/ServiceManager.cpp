// The administrator check against the real Service Control Manager.
#include "platform/ServiceManager.h"

#include <windows.h>

namespace tess::platform {

bool OpenServiceManagerAllAccess() {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, 0xF003F);  // SC_MANAGER_ALL_ACCESS
  if (manager == nullptr) {
    return false;
  }
  CloseServiceHandle(manager);
  return true;
}

}  // namespace tess::platform
