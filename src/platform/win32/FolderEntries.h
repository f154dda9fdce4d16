// What is done to an entry of a folder held open: every name is opened relative to the folder's
// handle (NtFiles.h) and checked on the handle it gave (HandleChecks.h) before anything changes,
// so that nothing is ever reached by a full path looked up again. Shared by the guarded tree's
// primitives and the held folder.
#pragma once

#include <string>

#include "platform/win32/HandleChecks.h"
#include "platform/win32/NtFiles.h"

namespace tess::platform::win32 {

// A folder held open, with the final path its handle had when it was checked.
struct CheckedFolder {
  OwnedHandle handle;
  std::wstring path;
};

enum class Reached { Done, Missing, Refused };

// A name that stands for an entry of its folder: not empty, no separator, not "." or "..".
bool IsEntryName(const std::wstring& name);

// The entry `name` of `folder`, opened with `access` (and FILE_READ_ATTRIBUTES) and `options`, and
// checked to be that entry of that folder; `facts` says what it is (a reparse point is opened
// itself on Windows and left to the caller to judge; Wine's followed link is refused here).
Reached OpenEntry(const CheckedFolder& folder, const std::wstring& name, ACCESS_MASK access,
                  ULONG options, OwnedHandle& out, HandleFacts& facts);

// The subfolder `name` of `folder` as a checked folder: refused when it is a reparse point, no
// folder, or not that entry of that folder. FILE_CREATE makes it (and refuses one that is there).
Reached OpenSubfolder(const CheckedFolder& folder, const std::wstring& name, ULONG disposition,
                      CheckedFolder& out, HandleFacts* facts = nullptr);

enum class EntryKind {
  PlainFile,     // a file, no reparse point, not read-only
  NonDirectory,  // a file or a link to one (what DeleteFile removes), not read-only
  Link,          // a reparse point of either kind: the link goes, never its target
  EmptyFolder,   // a folder, no reparse point, not read-only (an entry left in it refuses)
};

// A further test of the entry an operation reached (the guarded root must be the one held).
using EntryTest = bool (*)(const HandleFacts& facts);

// Removes the entry by disposition on the handle it was opened and checked through; false, with
// nothing changed, when it is not of that kind or fails `test`. `removed` receives what it was.
bool RemoveEntry(const CheckedFolder& folder, const std::wstring& name, EntryKind kind,
                 HandleFacts* removed = nullptr, EntryTest test = nullptr);

// Sets or clears the read-only attribute of a file or folder that is no reparse point. A file with
// a second name is refused: its attributes are those of the other name too.
bool SetEntryReadOnly(const CheckedFolder& folder, const std::wstring& name, bool readOnly,
                      EntryTest test = nullptr);

// The file `name` opened for writing from its start, empty, as "wb" opens it (`exclusive`: "wbx",
// a file that is there refuses). A reparse point in its place is removed (the link only) and a
// plain file made; a file with a second name is removed and a new one made, so the other name
// keeps its bytes; a read-only file or a folder refuses. Checked on its handle before any byte
// changes. INVALID_HANDLE_VALUE on failure; the caller owns the handle.
HANDLE OpenEntryForWriting(const CheckedFolder& folder, const std::wstring& name, bool exclusive);

// The file `name` opened for reading and writing to set its times: a read-only file, a folder, a
// reparse point or a file with a second name refuses. INVALID_HANDLE_VALUE on failure.
HANDLE OpenEntryForTimes(const CheckedFolder& folder, const std::wstring& name);

}  // namespace tess::platform::win32
