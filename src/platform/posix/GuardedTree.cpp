// PLACEHOLDER for the merge with the simulated host's own guarded tree, which replaces this file:
// the root is recorded and IsInGuardedTree answers, so that the program links and runs on Linux
// with the Windows side's GuardTree call at start, but no primitive of this folder consults it yet
// (they keep their own walk, FolderWalk.h). Not the guarded tree of GuardedTree.h.
#include "platform/GuardedTree.h"

#include <string>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/WindowsPath.h"

namespace tess::platform {
namespace {

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  for (char c : path) {
    if (IsPathSeparator(c)) {
      if (!name.empty()) {
        names.push_back(name);
      }
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) {
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> g_root;

}  // namespace

void GuardTree(const char* root) {
  g_root = Names(root != nullptr ? root : "");
}

void ReleaseGuardedTree() {
  g_root.clear();
}

bool IsInGuardedTree(const char* path) {
  if (path == nullptr || g_root.empty()) {
    return false;
  }
  const std::vector<std::string> names = Names(path);
  if (names.size() < g_root.size()) {
    return false;
  }
  for (size_t i = 0; i < g_root.size(); ++i) {
    if (!SameIgnoringCase(names[i], g_root[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace tess::platform
