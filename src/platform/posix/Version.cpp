// What the platform-kind probe sees on the simulated host: TESS_WINVER.
#include "platform/Version.h"

#include "platform/posix/HostSettingValues.h"

namespace tess::platform {

using posix::WindowsVersion;

bool Kernel32Reachable() {
  return true;
}

// This is the one answer that separates DosExtender from WindowsNT, since QueryVersion gives both
// the same numbers.
bool Kernel32ExportsIsTNT() {
  return posix::HostSettings().version == WindowsVersion::DosExtender;
}

bool QueryVersion(VersionInfo& out) {
  switch (posix::HostSettings().version) {
    case WindowsVersion::Windows95:
      out = VersionInfo{1, 4, 0};
      break;
    case WindowsVersion::Windows98:
      out = VersionInfo{1, 4, 10};
      break;
    case WindowsVersion::WindowsNT:
    case WindowsVersion::DosExtender:
      // Both kinds report {2, 5, 1}, so a caller must also ask Kernel32ExportsIsTNT to tell them
      // apart.
      out = VersionInfo{2, 5, 1};
      break;
  }
  return true;
}

}  // namespace tess::platform
