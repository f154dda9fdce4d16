// The guarded tree's walk on Windows (GuardedTree.h): the root reached afresh at each call from
// its parent, which is opened as the system gives it, then each level below opened relative to
// the one above and checked (FolderEntries.h). The root is the one held since it was first seen
// (its volume and file index), so a root renamed aside and replaced, by a link or by another
// folder, refuses the call.
#pragma once

#include <string>

#include "platform/win32/FolderEntries.h"

namespace tess::platform::win32 {

// The folder `path` (the root or a folder below it), every level reached and checked. Refused for
// a path outside the guarded tree, for "." or ".." below the root, or a level that is a link.
Reached OpenGuardedFolder(const std::string& path, CheckedFolder& out);

// The folder that holds the entry `path` names, and the entry's name in it. For the root itself,
// the root's parent (as the system gives it), `isRoot` set.
struct GuardedEntry {
  CheckedFolder folder;
  std::wstring name;
  bool isRoot = false;
};
Reached OpenGuardedEntry(const std::string& path, GuardedEntry& out);

// Every missing level of the folder `directory` (the root or below it) made, the root relative to
// its parent, each level below relative to the one above; a level another process made meanwhile
// is used. False when a level cannot be made or is a link.
bool MakeGuardedFolders(const std::string& directory);

// One level: the folder `path` made in its folder (which must be there), as mkdir makes it.
bool MakeGuardedFolder(const std::string& path);

// For what is done to the root itself as an entry of its parent: true when `facts` are those of
// the root held (or no root is held yet).
bool IsHeldRoot(const HandleFacts& facts);
// A folder removed: when it was the root held, the root is missing from now on.
void ForgetRootIfRemoved(const HandleFacts& removed);

}  // namespace tess::platform::win32
