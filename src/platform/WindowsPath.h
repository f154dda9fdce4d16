// The rules of a Windows path that every layer shares, pure (no file system): which characters
// separate levels, the drive, the directory part, and joining a name to a directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tess::platform {

// A Windows path holds at most 259 characters; a buffer for one has room for the NUL too.
constexpr size_t kMaxPathLength = 259;
constexpr size_t kPathBufferSize = kMaxPathLength + 1;

// Windows takes both slashes between levels.
constexpr bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// 2 for a path that starts with a drive ("d:..."), else 0.
size_t DriveLength(std::string_view path);

// The position of the last separator, or npos when there is none.
size_t LastSeparator(std::string_view path);

// The length of the drive and directory part: up to and including the last separator after the
// drive, or the drive alone when there is none ("d:name" gives 2, "name" 0).
size_t DirectoryPartLength(std::string_view path);

// `name` under `directory`, with a backslash between unless the directory is empty or already
// ends with a separator.
std::string JoinPath(std::string_view directory, std::string_view name);

// `directory` followed directly by `name` into `out`, when both and the NUL fit `outSize`
// (kPathBufferSize for a full path); otherwise `out` is left empty and the answer is false.
bool ConcatenatePath(const char* directory, const char* name, char* out, size_t outSize);

}  // namespace tess::platform
