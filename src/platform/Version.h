// What the platform-kind probe reads: kernel32, the DOS extender's export, GetVersionExA.
#pragma once

#include <cstdint>

namespace tess::platform {

struct VersionInfo {
  uint32_t platformId = 0;  // 1 Windows 9x, 2 NT
  uint32_t major = 0;
  uint32_t minor = 0;
};

bool Kernel32Reachable();
bool Kernel32ExportsIsTNT();          // the process runs under the DOS extender
bool QueryVersion(VersionInfo& out);  // false when GetVersionExA fails

}  // namespace tess::platform
