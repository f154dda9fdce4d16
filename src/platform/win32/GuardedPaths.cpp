#include "platform/win32/GuardedPaths.h"

#include "platform/GuardedTree.h"
#include "platform/WindowsPath.h"
#include "platform/win32/GuardedWalk.h"

namespace tess::platform::win32 {

bool FolderOfFileIsGuarded(const char* filePath, std::string& folder) {
  const std::string path(filePath);
  const size_t last = LastSeparator(path);
  if (last == std::string::npos) {
    return false;
  }
  folder = path.substr(0, last);
  return IsInGuardedTree(folder.c_str());
}

bool GuardedMakeDirectory(const char* path) {
  return MakeGuardedFolder(path);
}

bool GuardedRemove(const char* path, EntryKind kind) {
  GuardedEntry entry;
  if (OpenGuardedEntry(path, entry) != Reached::Done) {
    return false;
  }
  HandleFacts removed;
  if (!RemoveEntry(entry.folder, entry.name, kind, &removed, entry.isRoot ? IsHeldRoot : nullptr)) {
    return false;
  }
  if (removed.IsDirectory()) {
    ForgetRootIfRemoved(removed);
  }
  return true;
}

bool GuardedSetReadOnly(const char* path, bool readOnly) {
  GuardedEntry entry;
  return OpenGuardedEntry(path, entry) == Reached::Done &&
         SetEntryReadOnly(entry.folder, entry.name, readOnly, entry.isRoot ? IsHeldRoot : nullptr);
}

HANDLE GuardedOpenForWriting(const char* path, bool exclusive) {
  GuardedEntry entry;
  if (OpenGuardedEntry(path, entry) != Reached::Done || entry.isRoot) {
    return INVALID_HANDLE_VALUE;  // the root is a folder, never a file to write
  }
  return OpenEntryForWriting(entry.folder, entry.name, exclusive);
}

HANDLE GuardedOpenForTimes(const char* path) {
  GuardedEntry entry;
  if (OpenGuardedEntry(path, entry) != Reached::Done || entry.isRoot) {
    return INVALID_HANDLE_VALUE;
  }
  return OpenEntryForTimes(entry.folder, entry.name);
}

}  // namespace tess::platform::win32
