// A file's whole content replaced in one step, so that a save that fails (a full disk, a power
// cut) leaves the old file as it was instead of an empty or half-written one.
//
// The new bytes go to a temporary file made exclusively in the same folder, under a name no
// product file has ("~tess<process>-<n>.tmp"); it is flushed to the disk, given the old file's
// attributes (and the times asked for), and then renamed over the file in one step. On any
// failure the temporary file is removed and the file is untouched. The folder is reached the way
// writes reach it (never through a link: on Linux relative to the folder held open, on Windows
// with every level checked); a link in the file's own place is replaced, never written through.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess::platform {

enum class ContentMode {
  Binary,  // the bytes as given, as "wb"
  Text,    // every LF written as CR LF, as "wt"
};

struct ReplacementTimes {
  int64_t accessTime = 0;        // seconds since 1970-01-01 UTC
  int64_t modificationTime = 0;  // likewise
};

enum class Replacement {
  Done,      // the file holds the new content
  ReadOnly,  // the file is read-only: refused as a write to it is, nothing changed
  Failed,    // nothing changed: the file (or its absence) as it was, no temporary file left
};

// Replaces the content of the file `path` (made when missing) with `size` bytes. `times`, when
// given, become the new file's access and modification times; otherwise it has the time of the
// write.
Replacement ReplaceFileContents(const char* path, const void* bytes, size_t size, ContentMode mode,
                                const ReplacementTimes* times = nullptr);

}  // namespace tess::platform
