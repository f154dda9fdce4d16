// The product tree on a disk that other users can write. The installer runs elevated and writes
// under a folder at the root of the system drive, where a standard user may rename a folder and
// put a link or junction in its place at any moment, also while a screen waits for the operator.
//
// Once a tree is guarded, every write, folder creation, deletion and attribute change on a path
// at or below its root (File::Open for writing, MakeDirectory, CreateAllDirectories, RemoveFile,
// RemoveDirectory, RemoveLink, SetPermission, SetFileTimes, HeldFolder) reaches its file through
// folder handles: the root's own handle, opened without following a link and refused when the
// root is one, then each level below opened relative to the one above, never through a link,
// and the file made, opened or removed relative to the last folder handle. There is no fallback
// that looks a path up by its full name. At each call the root's name must still lead, without a
// link, to a plain folder: a root swapped for a link makes the call fail as a missing or refused
// folder does; nothing outside the tree changes. A root that is missing is made (by folder
// creation) relative to its parent, which is taken as the system gives it.
//
// Paths outside the guarded tree (the shell's folders: the desktop, Quick Launch) keep the rules
// of the plain primitives: their levels are used as the shell gives them, and a link at the
// file's own name is replaced, never written through.
#pragma once

namespace tess::platform {

// Guards the tree at `root` (a Windows path, "c:\vad") for the rest of the run, or until
// ReleaseGuardedTree. One tree at a time: a second call replaces the first. The root need not
// exist yet.
void GuardTree(const char* root);
void ReleaseGuardedTree();

// True when `path` lies at or below the guarded root (names compared ignoring A-Z case,
// separators of either kind, runs of them as one).
bool IsInGuardedTree(const char* path);

}  // namespace tess::platform
