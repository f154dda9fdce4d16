// Which paths the guarded tree holds on the simulated host: a comparison of Windows names. How a
// path in the tree is reached is FolderWalk.cpp's.
#include "platform/GuardedTree.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/WindowsPath.h"
#include "platform/posix/FolderWalk.h"
#include "platform/posix/KeptTreeHandles.h"

namespace tess::platform {
namespace {

struct SplitPath {
  char drive = 0;  // folded; 0 for a path without a drive
  std::vector<std::string_view> names;
};

SplitPath Split(std::string_view path) {
  SplitPath out;
  if (DriveLength(path) == 2) {
    out.drive = FoldCase(path[0]);
    path.remove_prefix(2);
  }
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsPathSeparator(path[i])) {
      ++i;
    }
    const size_t start = i;
    while (i < path.size() && !IsPathSeparator(path[i])) {
      ++i;
    }
    if (i > start) {
      out.names.push_back(path.substr(start, i - start));
    }
  }
  return out;
}

// Set at start and by tests, read by every write: a copy is taken under the lock.
std::mutex g_lock;
std::string g_root;

std::string Root() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_root;
}

}  // namespace

void GuardTree(const char* root) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_root = root != nullptr ? root : "";
  }
  // A folder kept from the tree guarded before belongs to no tree now.
  posix::ForgetKeptTreeHandles();
}

void ReleaseGuardedTree() {
  GuardTree(nullptr);
}

bool IsInGuardedTree(const char* path) {
  return posix::GuardedRootDepth(path) != 0;
}

namespace posix {

size_t GuardedRootDepth(const char* path) {
  if (path == nullptr) {
    return 0;
  }
  const std::string root = Root();
  const SplitPath rootPath = Split(root);
  if (rootPath.drive == 0 || rootPath.names.empty()) {
    return 0;
  }
  const SplitPath target = Split(path);
  if (target.drive != rootPath.drive || target.names.size() < rootPath.names.size()) {
    return 0;
  }
  for (size_t i = 0; i < rootPath.names.size(); ++i) {
    if (!SameIgnoringCase(target.names[i], rootPath.names[i])) {
      return 0;
    }
  }
  return rootPath.names.size();
}

}  // namespace posix

}  // namespace tess::platform
