// The package files beside the program (or in the folder of argument 1): where they are looked
// for, whether one is there, and opening one for reading.
#pragma once

#include <memory>

#include "core/FailureLog.h"

namespace tess {

namespace platform {
class File;
}

constexpr int kPackageDirectorySize = 260;

class PackageFiles {
 public:
  explicit PackageFiles(FailureLog& failures) : failures_(failures) {}

  // A longer path is cut to 259 characters.
  void SetPackageDirectory(const char* path);
  const char* PackageDirectory() const { return packageDirectory_; }
  // Null, with "File %s couldn't be opened" recorded, when it cannot be opened.
  std::unique_ptr<platform::File> OpenPackageFile(const char* baseName);
  bool PackageFileExists(const char* baseName);

 private:
  FailureLog& failures_;
  char packageDirectory_[kPackageDirectorySize] = {};
};

}  // namespace tess
