// The compare process: every file of the loaded package image against the disk.
#include "engine/FilePasses.h"

namespace tess {

bool FilePasses::CompareEntry(const char* path, const EntryView& entry, bool checkDates) {
  // The mismatch text stays recorded whatever the hook answers.
  return CompareEntryFile(path, entry.bytes.data(), static_cast<uint32_t>(entry.bytes.size()),
                          checkDates, entry.time) ||
         hooks_.OnCompareError();
}

bool FilePasses::CompareAllFiles(bool checkDates) {
  return WalkEntries("Error: Compare process aborted", true,
                     [&](const char* path, const EntryView& entry) {
                       return CompareEntry(path, entry, checkDates);
                     });
}

bool FilePasses::VerifyPackage(const PackageDescriptor* descriptor, bool checkDates) {
  if (!image_.LoadPackage(descriptor)) {
    return false;
  }
  return CompareAllFiles(checkDates);
}

}  // namespace tess
