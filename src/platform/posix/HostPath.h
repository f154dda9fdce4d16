// The simulated Windows host: how a Windows path ("c:\vad\dicom", "z:\tmp\x", "\doc", "doc")
// becomes a host path. Shared by every POSIX platform file.
#pragma once

#include <string>

namespace tess::platform::posix {

enum class Lookup {
  Existing,     // every component must exist (matched exactly, then ignoring A-Z case)
  ForCreation,  // every component but the last must exist; the last keeps the case given when
                // no entry matches it
};

// False when the drive has no folder (the Windows "path not found").
bool ToHostPath(const char* windowsPath, Lookup lookup, std::string& hostPath);
// The "z:\..." name of a host path.
std::string ToWindowsName(const std::string& hostPath);

}  // namespace tess::platform::posix
