// The compare process: every file of the loaded package image against the disk.
#include "core/InstallerCore.h"
#include "engine/Passes.h"

namespace tess {

namespace engine {

bool CompareEntry(InstallerCore& core, const char* path, const EntryView& entry, bool checkDates) {
  // The mismatch text stays recorded whatever the hook answers.
  return core.CompareEntryFile(path, entry.bytes.data(), static_cast<uint32_t>(entry.bytes.size()),
                               checkDates, entry.time) ||
         core.OnCompareError();
}

}  // namespace engine

bool InstallerCore::CompareAllFiles(bool checkDates) {
  return WalkEntries("Error: Compare process aborted", true,
                     [&](const char* path, const EntryView& entry) {
                       return engine::CompareEntry(*this, path, entry, checkDates);
                     });
}

bool InstallerCore::VerifyPackage(const PackageDescriptor* descriptor, bool checkDates) {
  if (!LoadPackage(descriptor)) {
    return false;
  }
  return CompareAllFiles(checkDates);
}

}  // namespace tess
