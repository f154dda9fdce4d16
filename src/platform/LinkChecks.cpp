// Links on the way to a path: the checks that keep writes inside the folders they are meant for.
#include <string>

#include "platform/FileSystem.h"
#include "platform/WindowsPath.h"

namespace tess::platform {

bool LinkOnPath(const char* base, const char* path) {
  if (base == nullptr || path == nullptr) {
    return false;
  }
  const std::string full(path);
  const size_t baseLength = std::string(base).size();
  if (full.compare(0, baseLength, base) != 0) {
    return false;
  }
  // Every level from the base down: the base, each separator after it, and the path itself.
  for (size_t i = baseLength; i <= full.size(); ++i) {
    if (i != baseLength && i != full.size() && !IsPathSeparator(full[i])) {
      continue;
    }
    if (i > 0 && i < full.size() && IsPathSeparator(full[i - 1])) {
      continue;  // a run of separators names no new level
    }
    const std::string level = full.substr(0, i);
    if (!level.empty() && IsLink(level.c_str())) {
      return true;
    }
  }
  return false;
}

}  // namespace tess::platform
