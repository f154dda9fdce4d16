// The compare process: every file of the loaded package image against the disk.
#include "core/InstallerCore.h"

namespace tess {

bool InstallerCore::CompareAllFiles(bool checkDates) {
  return WalkEntries(
      "Error: Compare process aborted",
      [&](const char* path, const char*, const uint8_t* bytes, uint32_t size, uint32_t fileTime) {
        // The mismatch text stays recorded whatever the hook answers.
        return CompareEntryFile(path, bytes, size, checkDates, fileTime) || OnCompareError();
      });
}

bool InstallerCore::VerifyPackage(const PackageDescriptor* descriptor, bool checkDates) {
  if (!LoadPackage(descriptor)) {
    return false;
  }
  return CompareAllFiles(checkDates);
}

}  // namespace tess
