// What the platform-kind probe reads on Windows.
#include "platform/Version.h"

#include <windows.h>

#include <cstring>

namespace tess::platform {

bool Kernel32Reachable() {
  return GetModuleHandleA("kernel32.dll") != nullptr;
}

// The DOS extender's kernel32 exports IsTNT; no Windows kernel32 does.
bool Kernel32ExportsIsTNT() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  return kernel != nullptr && GetProcAddress(kernel, "IsTNT") != nullptr;
}

bool QueryVersion(VersionInfo& out) {
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
  static_assert(sizeof(OSVERSIONINFOA) == 148);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) {
    return false;
  }
#pragma GCC diagnostic pop
  out.platformId = info.dwPlatformId;
  out.major = info.dwMajorVersion;
  out.minor = info.dwMinorVersion;
  return true;
}

}  // namespace tess::platform
