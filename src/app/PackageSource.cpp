#include "app/PackageSource.h"

#include "core/FailureLog.h"
#include "package/PackageFilePath.h"
#include "package/PackageFiles.h"
#include "platform/FileSystem.h"
#include "platform/WindowsPath.h"

namespace tess {

namespace {

// The directory the package files are looked for in, as a path the file system can be asked
// about: its trailing separators go, except the one of a root.
std::string DirectoryToCheck(const std::string& argument) {
  std::string directory = argument.substr(0, PackageDirectoryPartLength(argument.c_str()));
  const bool hasDrive = platform::DriveLength(directory) != 0;
  const size_t rootLength = hasDrive ? 3 : 1;
  while (directory.size() > rootLength && platform::IsPathSeparator(directory.back())) {
    directory.pop_back();
  }
  if (hasDrive && directory.size() == 2) {
    directory += '\\';  // "d:" alone: that drive's current directory, its root here
  }
  return directory;
}

}  // namespace

PackageSource SettlePackageSource(const char* argument) {
  PackageSource source;
  if (argument == nullptr) {
    return source;
  }
  source.given = true;
  source.directory = argument;
  source.tooLong = source.directory.size() >= static_cast<size_t>(kPackageDirectorySize);
  return source;
}

void UsePackageSource(const PackageSource& source, PackageFiles& packageFiles) {
  packageFiles.SetPackageDirectory(source.given && !source.tooLong ? source.directory.c_str()
                                                                   : nullptr);
}

bool CheckPackageSource(const PackageSource& source, FailureLog& failures, int language) {
  if (!source.given) {
    return true;
  }
  if (source.tooLong) {
    failures.RecordFailure("Package directory %.220s... is too long", source.directory.c_str());
    return false;
  }
  const std::string directory = DirectoryToCheck(source.directory);
  // A directory part that is empty is the current directory, which is there.
  if (directory.empty() || platform::IsDirectory(directory.c_str())) {
    return true;
  }
  // Without its directory the action would go on as if no package file had been delivered.
  if (language == 1) {
    failures.RecordFailure("No se encuentra el directorio de paquetes %.220s", directory.c_str());
  } else {
    failures.RecordFailure("Package directory %.220s not found", directory.c_str());
  }
  return false;
}

}  // namespace tess
