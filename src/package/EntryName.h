// The rule for a record's name: a path relative to its destination directory, so that no record
// can write outside the directory its slot names.
#pragma once

#include <cstddef>

namespace tess {

constexpr size_t kMaxEntryNameLength = 128;

// True for 1 to 128 characters of backslash-separated parts, none of them empty, "." or "..",
// no ':' (a drive or a stream) and no '/' (a second separator to Windows).
bool IsRelativeEntryName(const char* name, size_t length);

}  // namespace tess
