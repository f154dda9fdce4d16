// File status and the file, directory and time primitives, on Windows paths.
#pragma once

#include <cstdint>

namespace tess::platform {

// Windows' _stat mode bits.
constexpr uint16_t kModeTypeMask = 0xF000;
constexpr uint16_t kModeDirectory = 0x4000;
constexpr uint16_t kModeRegular = 0x8000;
constexpr uint16_t kModeWrite = 0x0080;  // owner write; clear = read-only
constexpr uint16_t kModeRead = 0x0100;

struct FileStatus {
  uint16_t mode = 0;
  uint64_t size = 0;
  int64_t modificationTime = 0;  // seconds since 1970-01-01 UTC
  int64_t accessTime = 0;
};

bool QueryStatus(const char* path, FileStatus& out);  // follows links, like _stat
bool IsDirectory(const char* path);                   // status succeeds and type is directory
bool MakeDirectory(const char* path);                 // one level; the parent must exist
// <windows.h> defines RemoveDirectory as a macro: a file that includes both #undefs it.
bool RemoveDirectory(const char* path);               // must be empty and writable
bool RemoveFile(const char* path);                    // refused for a read-only file
bool SetPermission(const char* path, uint16_t mode);  // chmod: kModeWrite makes writable
bool SetFileTimes(const char* path, int64_t accessTime, int64_t modificationTime);
// A symbolic link, junction or other reparse point (not followed).
bool IsLink(const char* path);
bool RemoveLink(const char* path);  // removes the link itself, never what it points to
// A directory that is not itself a link: what the program creates files in.
bool IsPlainDirectory(const char* path);
// True when a link, junction or other reparse point lies on `path` at or below `base`: `base`
// itself, a folder between them, or `path` itself. `path` must begin with `base`; levels that do
// not exist are no links.
bool LinkOnPath(const char* base, const char* path);
// Creates every missing directory on the way to the file `filePath` (everything up to its last
// backslash or slash), highest first. True when that directory exists at the end, whoever made
// it. In the guarded tree (GuardedTree.h) false when a level from the root down is a link:
// nothing is created through one; outside it (the shell's folders) levels are taken as the
// system gives them.
bool CreateAllDirectories(const char* filePath);
int64_t CurrentTime();  // seconds since 1970-01-01 UTC

}  // namespace tess::platform
