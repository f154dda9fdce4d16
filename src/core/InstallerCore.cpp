// Construction, destruction and the platform-kind probe of the installer state.
#include "core/InstallerCore.h"

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Version.h"

namespace tess {

namespace {

PlatformKind ProbePlatformKind() {
  if (platform::Kernel32Reachable() && platform::Kernel32ExportsIsTNT()) {
    return PlatformKind::DosExtender;
  }
  platform::VersionInfo version;
  if (!platform::QueryVersion(version)) {
    return PlatformKind::WindowsNT;
  }
  if (version.platformId == 1) {
    return version.minor == 0 ? PlatformKind::Windows95 : PlatformKind::Windows98;
  }
  return PlatformKind::WindowsNT;
}

}  // namespace

InstallerCore::InstallerCore()
    : startTime_(static_cast<uint32_t>(platform::CurrentTime())),
      platformKind_(ProbePlatformKind()) {}

// The slot texts, the table and the content block are released by their owners.
InstallerCore::~InstallerCore() {
  // The look-ahead's workers may read kept package files: they stop before those close.
  builtinAhead_.reset();
}

}  // namespace tess
