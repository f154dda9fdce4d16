/*
 * Builds the path of a package's .dat file from a directory and a base name, taking the program's
 * folder when no package directory is set. Nothing here checks that the file exists.
 */
#include "package/PackageFilePath.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Process.h"
#include "platform/WindowsPath.h"

namespace tess {

size_t PackageDirectoryPartLength(const char* location) {
  return platform::DirectoryPartLength(location);
}

bool PackageFilePath(const char* location, const char* baseName, char* out, size_t outSize) {
  if (outSize == 0) {
    return false;
  }
  out[0] = '\0';
  const size_t directoryEnd = PackageDirectoryPartLength(location);
  const int written =
      std::snprintf(out, outSize, "%.*s%s.dat", static_cast<int>(directoryEnd), location, baseName);
  // snprintf returns the length without the NUL, so a result equal to `outSize` is already cut
  // short: a path of 10 characters needs 11 bytes.
  if (written < 0 || static_cast<size_t>(written) >= outSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool LocatePackageFile(const char* packageDirectory, const char* baseName, char* out,
                       size_t outSize) {
  if (packageDirectory[0] != '\0') {
    return PackageFilePath(packageDirectory, baseName, out, outSize);
  }
  const std::string folder = platform::ProgramFolder();
  return PackageFilePath(folder.c_str(), baseName, out, outSize);
}

}  // namespace tess
