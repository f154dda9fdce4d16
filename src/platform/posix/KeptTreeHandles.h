// What the walk of the guarded tree keeps from one call to the next (FolderWalk.h).
//
// The drive's folder, for the guarded tree's lifetime: the levels above the root are taken as
// the system gives them, and each call walks from this handle down through the root, refusing a
// link anywhere from there, as it would from the folder opened afresh by its host path.
//
// The folder that folder creation has just checked (and made), handed on to the one call that
// follows, when that call is for the same folder: CreateAllDirectories and the File::Open right
// after it then cost one walk, not two. Any other call drops it unused, so that every operation
// still starts from a check of its own path or one made just before it: a level swapped for a
// link between two files is refused as it always was. A level swapped between the folder creation
// and the open leaves the open in the folder that was checked, as a swap during a walk would.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/FolderWalk.h"

namespace tess::platform::posix {

// True, with `out` sharing it, when the drive's folder `hostPath` is kept.
bool ShareKeptDriveFolder(const std::string& hostPath, FolderHandle& out);
void KeepDriveFolder(const FolderHandle& drive);

void HandOnCheckedFolder(std::string key, const FolderHandle& folder);
// True, with `out` holding it, when the folder handed on is the one `key` names; either way
// nothing stays handed on.
bool TakeCheckedFolder(std::string_view key, FolderHandle& out);
// Drops what was handed on: the program removes a folder (a handle must never stand for a name
// it has taken away).
void DropCheckedFolder();

// Everything kept: when the tree is guarded anew or released.
void ForgetKeptTreeHandles();

}  // namespace tess::platform::posix
