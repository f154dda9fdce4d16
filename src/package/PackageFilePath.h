// Where a package file lies: beside the program, or in the directory of the package directory
// setting. Pure text work, so it is tested without any file.
#pragma once

#include <cstddef>

namespace tess {

// Joins the drive and directory parts of `location` (everything up to and including its last
// backslash or slash; what follows is a file name and is dropped) with `baseName` and ".dat".
// False, leaving `out` empty, when the path would not fit in `outSize` bytes with its NUL.
bool PackageFilePath(const char* location, const char* baseName, char* out, size_t outSize);

// The path of package file `baseName`: in `packageDirectory` when it is not empty, otherwise
// beside the running program. False as PackageFilePath.
bool LocatePackageFile(const char* packageDirectory, const char* baseName, char* out,
                       size_t outSize);

// Length of the drive and directory part of `location`, as PackageFilePath keeps it.
size_t PackageDirectoryPartLength(const char* location);

}  // namespace tess
