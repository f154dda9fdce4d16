// The guarded tree on Windows: which paths lie in it, the root held since it was first seen, and
// the walk to a folder below it (GuardedWalk.h).
#include "platform/GuardedTree.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/DirectoryLevels.h"
#include "platform/WindowsPath.h"
#include "platform/win32/GuardedWalk.h"

namespace tess::platform {
namespace {

using win32::CheckedFolder;
using win32::HandleFacts;
using win32::OwnedHandle;
using win32::Reached;

// A path as its names, and how many separators it starts with (a drive path none, "\\server"
// two): paths are compared by both, runs of separators counting as one.
struct PathNames {
  size_t leading = 0;
  std::vector<std::string> names;
};

PathNames SplitNames(std::string_view path) {
  PathNames out;
  size_t i = 0;
  while (i < path.size() && IsPathSeparator(path[i])) {
    ++i;
  }
  out.leading = i < 2 ? i : 2;
  while (i < path.size()) {
    const size_t start = i;
    while (i < path.size() && !IsPathSeparator(path[i])) {
      ++i;
    }
    out.names.emplace_back(path.substr(start, i - start));
    while (i < path.size() && IsPathSeparator(path[i])) {
      ++i;
    }
  }
  return out;
}

struct Guard {
  bool active = false;
  std::string root;    // as given, without trailing separators
  std::string parent;  // the root's folder, with its separator ("c:\")
  std::wstring rootName;
  PathNames rootNames;
  OwnedHandle held;  // the root as first seen, kept open so that its file index stays its own
  HandleFacts heldFacts;
  std::wstring heldPath;  // its final path when it was checked
};

SRWLOCK g_lock = SRWLOCK_INIT;

Guard& TheGuard() {
  static Guard guard;
  return guard;
}

class ExclusiveLock {
 public:
  ExclusiveLock() { AcquireSRWLockExclusive(&g_lock); }
  ~ExclusiveLock() { ReleaseSRWLockExclusive(&g_lock); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
};

// What a call needs of the guard, copied so that no lock is held while the disk is reached.
struct RootPlace {
  std::string root;
  std::string parent;
  std::wstring rootName;
  std::vector<std::wstring> below;  // the names under the root of the path asked for
};

// False when `path` is not at or below the guarded root.
bool PlaceOf(std::string_view path, RootPlace& out) {
  const PathNames names = SplitNames(path);
  ExclusiveLock lock;
  const Guard& guard = TheGuard();
  if (!guard.active || names.leading != guard.rootNames.leading ||
      names.names.size() < guard.rootNames.names.size()) {
    return false;
  }
  for (size_t i = 0; i < guard.rootNames.names.size(); ++i) {
    if (!SameIgnoringCase(names.names[i], guard.rootNames.names[i])) {
      return false;
    }
  }
  out.root = guard.root;
  out.parent = guard.parent;
  out.rootName = guard.rootName;
  out.below.clear();
  for (size_t i = guard.rootNames.names.size(); i < names.names.size(); ++i) {
    out.below.push_back(win32::Widen(names.names[i]));
  }
  return true;
}

// The root's folder, opened as the system gives it (links and all: it is not ours to judge).
bool OpenRootParent(const RootPlace& place, CheckedFolder& out) {
  HANDLE handle = CreateFileW(win32::Widen(place.parent).c_str(), win32::kFolderAccess,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  out.handle.Reset(handle);
  out.path = win32::FinalPath(handle);
  return !out.path.empty();
}

// The root held, when there is one: its identity and final path.
bool HeldRoot(const RootPlace& place, HandleFacts& facts, std::wstring& path) {
  ExclusiveLock lock;
  const Guard& guard = TheGuard();
  if (!guard.active || !guard.held.valid() || !SameIgnoringCase(guard.root, place.root)) {
    return false;
  }
  facts = guard.heldFacts;
  path = guard.heldPath;
  return true;
}

// The root by its name, once one is held: whatever the name leads to now (Wine follows a link
// there, Windows opens it itself) is the root only when it has the held root's identity, which no
// link, no folder renamed into its place and no folder made since can have.
Reached OpenHeldRoot(const RootPlace& place, const HandleFacts& held, const std::wstring& heldPath,
                     CheckedFolder& out) {
  HANDLE handle =
      CreateFileW(win32::Widen(place.root).c_str(), win32::kFolderAccess,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Reached::Missing
                                                                          : Reached::Refused;
  }
  OwnedHandle opened(handle);
  HandleFacts facts;
  if (!win32::QueryFacts(handle, facts) || facts.IsReparsePoint() || !facts.IsDirectory() ||
      !facts.SameEntry(held)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Reached::Refused;
  }
  out.handle = std::move(opened);
  out.path = heldPath;
  return Reached::Done;
}

// The root, reached from its folder and checked: no link, and the one held. FILE_CREATE makes
// it; a root this call made is held from now on, whatever was held before (that one is gone).
Reached OpenRoot(const RootPlace& place, ULONG disposition, CheckedFolder& out) {
  HandleFacts held;
  std::wstring heldPath;
  if (disposition == FILE_OPEN && HeldRoot(place, held, heldPath)) {
    return OpenHeldRoot(place, held, heldPath, out);
  }
  CheckedFolder parent;
  if (!OpenRootParent(place, parent)) {
    return Reached::Missing;
  }
  HandleFacts facts;
  const Reached reached = win32::OpenSubfolder(parent, place.rootName, disposition, out, &facts);
  if (reached != Reached::Done) {
    return reached;
  }
  ExclusiveLock lock;
  Guard& guard = TheGuard();
  if (!guard.active || !SameIgnoringCase(guard.root, place.root)) {
    return Reached::Refused;  // released or replaced meanwhile
  }
  if (guard.held.valid() && disposition != FILE_CREATE) {
    if (!facts.SameEntry(guard.heldFacts)) {  // held by another call meanwhile
      SetLastError(ERROR_ACCESS_DENIED);
      return Reached::Refused;
    }
    return Reached::Done;
  }
  HANDLE kept = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), out.handle.get(), GetCurrentProcess(), &kept, 0, FALSE,
                      DUPLICATE_SAME_ACCESS)) {
    guard.held.Reset(kept);
    guard.heldFacts = facts;
    guard.heldPath = out.path;
  }
  return Reached::Done;
}

Reached WalkBelow(const std::vector<std::wstring>& names, size_t levels, CheckedFolder& folder) {
  for (size_t i = 0; i < levels; ++i) {
    CheckedFolder next;
    const Reached reached = win32::OpenSubfolder(folder, names[i], FILE_OPEN, next);
    if (reached != Reached::Done) {
      return reached;
    }
    folder = std::move(next);
  }
  return Reached::Done;
}

// A level found, else made, else (made by another meanwhile) found.
Reached FindOrMake(const CheckedFolder& folder, const std::wstring& name, CheckedFolder& out) {
  Reached reached = win32::OpenSubfolder(folder, name, FILE_OPEN, out);
  if (reached == Reached::Missing) {
    reached = win32::OpenSubfolder(folder, name, FILE_CREATE, out);
    if (reached != Reached::Done) {
      reached = win32::OpenSubfolder(folder, name, FILE_OPEN, out);
    }
  }
  return reached;
}

}  // namespace

void GuardTree(const char* root) {
  std::string text(root != nullptr ? root : "");
  while (text.size() > 1 && IsPathSeparator(text.back())) {
    text.pop_back();
  }
  const size_t separator = LastSeparator(text);
  RootPlace place;
  {
    ExclusiveLock lock;
    Guard& guard = TheGuard();
    guard.held.Reset(nullptr);
    guard.active = !text.empty() && separator != std::string::npos && separator + 1 < text.size();
    if (!guard.active) {
      return;
    }
    guard.root = text;
    guard.parent = text.substr(0, separator + 1);
    guard.rootName = win32::Widen(text.substr(separator + 1));
    guard.rootNames = SplitNames(text);
    place = RootPlace{guard.root, guard.parent, guard.rootName, {}};
  }
  // The root as it is now is the one held, when it is a plain folder: checked once, here.
  CheckedFolder folder;
  OpenRoot(place, FILE_OPEN, folder);
}

void ReleaseGuardedTree() {
  ExclusiveLock lock;
  Guard& guard = TheGuard();
  guard.active = false;
  guard.held.Reset(nullptr);
}

bool IsInGuardedTree(const char* path) {
  RootPlace place;
  return path != nullptr && PlaceOf(path, place);
}

namespace win32 {

Reached OpenGuardedFolder(const std::string& path, CheckedFolder& out) {
  RootPlace place;
  if (!PlaceOf(path, place)) {
    return Reached::Refused;
  }
  CheckedFolder folder;
  Reached reached = OpenRoot(place, FILE_OPEN, folder);
  if (reached == Reached::Done) {
    reached = WalkBelow(place.below, place.below.size(), folder);
  }
  if (reached == Reached::Done) {
    out = std::move(folder);
  }
  return reached;
}

Reached OpenGuardedEntry(const std::string& path, GuardedEntry& out) {
  RootPlace place;
  if (!PlaceOf(path, place)) {
    return Reached::Refused;
  }
  if (place.below.empty()) {
    out.isRoot = true;
    out.name = place.rootName;
    return OpenRootParent(place, out.folder) ? Reached::Done : Reached::Missing;
  }
  CheckedFolder folder;
  Reached reached = OpenRoot(place, FILE_OPEN, folder);
  if (reached == Reached::Done) {
    reached = WalkBelow(place.below, place.below.size() - 1, folder);
  }
  if (reached == Reached::Done) {
    out.folder = std::move(folder);
    out.name = place.below.back();
    out.isRoot = false;
  }
  return reached;
}

bool MakeGuardedFolders(const std::string& directory) {
  RootPlace place;
  if (!PlaceOf(directory, place)) {
    return false;
  }
  CheckedFolder folder;
  Reached reached = OpenRoot(place, FILE_OPEN, folder);
  if (reached == Reached::Missing) {
    // The levels above the root are not the tree's: made as the system makes them.
    if (!CreateDirectoryLevels(place.root.c_str())) {
      return false;
    }
    reached = OpenRoot(place, FILE_CREATE, folder);
    if (reached != Reached::Done) {
      reached = OpenRoot(place, FILE_OPEN, folder);
    }
  }
  for (size_t i = 0; reached == Reached::Done && i < place.below.size(); ++i) {
    CheckedFolder next;
    reached = FindOrMake(folder, place.below[i], next);
    folder = std::move(next);
  }
  return reached == Reached::Done;
}

bool MakeGuardedFolder(const std::string& path) {
  RootPlace place;
  if (!PlaceOf(path, place)) {
    return false;
  }
  CheckedFolder made;
  if (place.below.empty()) {
    return OpenRoot(place, FILE_CREATE, made) == Reached::Done;
  }
  GuardedEntry entry;
  return OpenGuardedEntry(path, entry) == Reached::Done &&
         OpenSubfolder(entry.folder, entry.name, FILE_CREATE, made) == Reached::Done;
}

bool IsHeldRoot(const HandleFacts& facts) {
  ExclusiveLock lock;
  const Guard& guard = TheGuard();
  return !guard.held.valid() || facts.SameEntry(guard.heldFacts);
}

void ForgetRootIfRemoved(const HandleFacts& removed) {
  ExclusiveLock lock;
  Guard& guard = TheGuard();
  if (guard.held.valid() && removed.SameEntry(guard.heldFacts)) {
    guard.held.Reset(nullptr);
  }
}

}  // namespace win32
}  // namespace tess::platform
