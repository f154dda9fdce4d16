// Package files beside the program: locating and opening them.
#include <cstring>

#include "package/PackageFiles.h"

#include "package/PackageFilePath.h"
#include "platform/File.h"

namespace tess {

void PackageFiles::SetPackageDirectory(const char* path) {
  std::memset(packageDirectory_, 0, sizeof packageDirectory_);
  if (path != nullptr) {
    // A longer path is cut: the last byte stays NUL.
    for (size_t i = 0; i + 1 < sizeof packageDirectory_ && path[i] != '\0'; ++i) {
      packageDirectory_[i] = path[i];
    }
  }
}

std::unique_ptr<platform::File> PackageFiles::OpenPackageFile(const char* baseName) {
  char path[kPackageDirectorySize];
  std::unique_ptr<platform::File> file;
  if (LocatePackageFile(packageDirectory_, baseName, path, sizeof path)) {
    file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  }
  if (!file) {
    failures_.RecordFailure("File %s couldn't be opened", baseName);
  }
  return file;
}

bool PackageFiles::PackageFileExists(const char* baseName) {
  char path[kPackageDirectorySize];
  if (!LocatePackageFile(packageDirectory_, baseName, path, sizeof path)) {
    return false;
  }
  std::unique_ptr<platform::File> file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  if (!file) {
    return false;
  }
  file->Close();
  return true;
}

}  // namespace tess
