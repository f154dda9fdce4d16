// The platform-kind probe.
#include "core/PlatformKind.h"

#include "platform/FileSystem.h"
#include "platform/Version.h"

namespace tess {

// The kernel32 export test comes before the version query, so its answer wins whatever version is
// reported.
PlatformKind ProbePlatformKind() {
  if (platform::Kernel32Reachable() && platform::Kernel32ExportsIsTNT()) {
    return PlatformKind::DosExtender;
  }
  platform::VersionInfo version;
  if (!platform::QueryVersion(version)) {
    return PlatformKind::WindowsNT;
  }
  if (version.platformId == 1) {
    // Windows 95 is 4.0; 98 (4.10) and Me (4.90) both give Windows98.
    return version.minor == 0 ? PlatformKind::Windows95 : PlatformKind::Windows98;
  }
  return PlatformKind::WindowsNT;
}

}  // namespace tess
