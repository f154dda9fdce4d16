/*
 * Settles administrator rights from the platform kind stored at construction and calls the Service
 * Control Manager check on Windows NT alone; a kind without a case gets false.
 */
#include "app/InstService.h"

#include "platform/ServiceManager.h"

namespace tess {

bool IsAdministratorOn(PlatformKind kind, bool (*askServiceManager)()) {
  switch (kind) {
    case PlatformKind::Windows98:
      return true;
    case PlatformKind::WindowsNT:
      return askServiceManager();
    case PlatformKind::DosExtender:
    case PlatformKind::Windows95:
      break;
  }
  return false;
}

bool InstService::IsAdministrator() const {
  return IsAdministratorOn(kind_, &platform::OpenServiceManagerAllAccess);
}

}  // namespace tess
