/*
 * Works on the path text alone: DirectoryPartLength builds on the drive and separator helpers, and
 * two joins serve strings and fixed buffers.
 */
#include "platform/WindowsPath.h"

#include <cstdio>
#include <cstring>

namespace tess::platform {

size_t DriveLength(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

size_t LastSeparator(std::string_view path) {
  return path.find_last_of("\\/");
}

size_t DirectoryPartLength(std::string_view path) {
  const size_t drive = DriveLength(path);
  // The search starts after the drive, so the drive is added back: "d:\a\b" finds 2, giving 2 + 2
  // + 1 = 5.
  const size_t last = LastSeparator(path.substr(drive));
  return last == std::string_view::npos ? drive : drive + last + 1;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (!joined.empty() && !IsPathSeparator(joined.back())) {
    joined += '\\';
  }
  joined += name;
  return joined;
}

bool ConcatenatePath(const char* directory, const char* name, char* out, size_t outSize) {
  if (outSize == 0) {
    return false;
  }
  out[0] = '\0';
  // The 1 is the NUL, so the snprintf below never truncates.
  if (std::strlen(directory) + std::strlen(name) + 1 > outSize) {
    return false;
  }
  std::snprintf(out, outSize, "%s%s", directory, name);
  return true;
}

}  // namespace tess::platform
