// pcdir_CreateAll's contract over the one-level primitives, the same on every platform.
#include <string>

#include "platform/DirectoryLevels.h"
#include "platform/FileSystem.h"
#include "platform/WindowsPath.h"

namespace tess::platform {
namespace {

// Where the first level that may need creating starts: after "x:", a leading separator, or the
// "\\server\share" of a network name, none of which can be made.
size_t FirstCreatableLevel(const std::string& directory) {
  size_t start = 0;
  if (directory.size() >= 2 && directory[1] == ':') {
    start = 2;
  }
  if (start == 0 && directory.size() >= 2 && IsPathSeparator(directory[0]) &&
      IsPathSeparator(directory[1])) {
    int separators = 0;
    for (start = 2; start < directory.size(); ++start) {
      if (IsPathSeparator(directory[start]) && ++separators == 2) {
        break;
      }
    }
  }
  while (start < directory.size() && IsPathSeparator(directory[start])) {
    ++start;
  }
  return start;
}

// One level. Another process (a second installer, the product itself) may make it between the
// check and the creation: a level that is a directory afterwards is all the caller wants.
bool MakeLevel(const char* level) {
  return MakeDirectory(level) || IsDirectory(level);
}

}  // namespace

bool CreateDirectoryLevels(const char* filePath) {
  if (filePath == nullptr) {
    return false;
  }
  std::string path(filePath);
  const size_t last = LastSeparator(path);
  if (last == std::string::npos) {
    return true;  // a bare name lives in the current directory, which exists
  }
  std::string directory = path.substr(0, last);
  if (directory.empty() || (directory.size() == 2 && directory[1] == ':')) {
    directory += path[last];  // the root itself
  }
  // Levels are taken as the system gives them, links included: this is the way for folders the
  // shell names (the desktop, Quick Launch), which may well be redirected or moved through a
  // link. The product's own tree never comes here (GuardedTree.h).
  for (size_t i = FirstCreatableLevel(directory); i <= directory.size(); ++i) {
    if (i != directory.size() && !IsPathSeparator(directory[i])) {
      continue;
    }
    if (i > 0 && IsPathSeparator(directory[i - 1])) {
      continue;  // a run of separators names no new level
    }
    std::string level = directory.substr(0, i);
    if (!level.empty() && !IsDirectory(level.c_str()) && !MakeLevel(level.c_str())) {
      return false;
    }
  }
  return IsDirectory(directory.c_str());
}

}  // namespace tess::platform
