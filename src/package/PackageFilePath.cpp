#include "package/PackageFilePath.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Process.h"

namespace tess {

namespace {

size_t DriveLength(const char* path) {
  return path[0] != '\0' && path[1] == ':' ? 2 : 0;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Length of drive plus directory: up to and including the last separator after the drive.
size_t DirectoryEnd(const char* path) {
  const size_t drive = DriveLength(path);
  size_t end = drive;
  for (size_t i = drive; path[i] != '\0'; ++i) {
    if (IsSeparator(path[i])) {
      end = i + 1;
    }
  }
  return end;
}

}  // namespace

size_t PackageDirectoryPartLength(const char* location) {
  return DirectoryEnd(location);
}

bool PackageFilePath(const char* location, const char* baseName, char* out, size_t outSize) {
  if (outSize == 0) {
    return false;
  }
  out[0] = '\0';
  const size_t directoryEnd = PackageDirectoryPartLength(location);
  const int written =
      std::snprintf(out, outSize, "%.*s%s.dat", static_cast<int>(directoryEnd), location, baseName);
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
  const std::string program = platform::ProgramPath();
  return PackageFilePath(program.c_str(), baseName, out, outSize);
}

}  // namespace tess
