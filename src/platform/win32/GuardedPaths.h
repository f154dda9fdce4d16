// The file system primitives of FileSystem.h and File.h on a path in the guarded tree: each
// reaches its entry through the guarded walk (GuardedWalk.h) and acts on it relative to the
// folder handle reached, never by the full path.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/FolderEntries.h"

namespace tess::platform::win32 {

// True, with the folder part of `filePath` (everything before its last separator), when that
// folder lies in the guarded tree: CreateAllDirectories then makes it with MakeGuardedFolders.
bool FolderOfFileIsGuarded(const char* filePath, std::string& folder);

bool GuardedMakeDirectory(const char* path);
bool GuardedRemove(const char* path, EntryKind kind);
bool GuardedSetReadOnly(const char* path, bool readOnly);
// INVALID_HANDLE_VALUE on failure (FolderEntries.h says what refuses).
HANDLE GuardedOpenForWriting(const char* path, bool exclusive);
HANDLE GuardedOpenForTimes(const char* path);

}  // namespace tess::platform::win32
