// What an open handle says about the entry it reached: its attributes and links, and whether it
// is the entry of its folder that was asked for. Windows opens a reparse point itself when asked
// (FILE_OPEN_REPARSE_POINT) and shows it in the handle's attributes; Wine follows a host symbolic
// link all the same and shows its target's attributes, but names the target in the handle's final
// path. So an entry is taken as reached only when both say so: no reparse point in its attributes,
// and a final path that is its folder's final path and the name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tess::platform::win32 {

struct HandleFacts {
  DWORD attributes = 0;
  DWORD links = 0;
  DWORD volume = 0;
  uint64_t index = 0;  // the file index: with the volume, the entry's identity

  bool IsReparsePoint() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
  bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool IsReadOnly() const { return (attributes & FILE_ATTRIBUTE_READONLY) != 0; }
  bool SameEntry(const HandleFacts& other) const {
    return volume == other.volume && index == other.index;
  }
};

bool QueryFacts(HANDLE handle, HandleFacts& out);

// The handle's final path as Windows normalises it ("\\?\C:\vad\dicom"); empty when there is none.
std::wstring FinalPath(HANDLE handle);

// True when `handle`'s final path is `folderPath` (a final path) and then `name`, compared as the
// file system compares names (ignoring case); `path` receives the handle's final path.
bool IsEntryOf(HANDLE handle, const std::wstring& folderPath, const std::wstring& name,
               std::wstring& path);

}  // namespace tess::platform::win32
