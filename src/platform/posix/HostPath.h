// The simulated Windows host: how a Windows path ("c:\vad\dicom", "z:\tmp\x", "\doc", "doc")
// becomes a host path. Shared by every POSIX platform file.
#pragma once

#include <string>
#include <string_view>

namespace tess::platform::posix {

// Each component is matched exactly first, then ignoring A-Z case; from the first component
// that matches nothing on, the names keep the case given, so that the operation on the host
// path fails (a missing folder) or creates the name as written (the last component). Both kinds
// resolve the same way today; the kind says what the caller means.
enum class Lookup {
  Existing,     // the whole path should exist
  ForCreation,  // the last component may be new
};

// False when the drive has no folder or a name holds a character Windows refuses (<>"|?* and
// control characters): the Windows "path not found" / "invalid name".
bool ToHostPath(const char* windowsPath, Lookup lookup, std::string& hostPath);
// A name Windows accepts: none of <>"|?* and no control character.
bool IsValidName(std::string_view name);
// The "z:\..." name of a host path.
std::string ToWindowsName(const std::string& hostPath);

}  // namespace tess::platform::posix
