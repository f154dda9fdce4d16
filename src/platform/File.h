// File streams on Windows paths. On Windows they are the C runtime's streams; on Linux the
// simulated host maps the path, enforces the read-only attribute itself and translates CRLF in
// text mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/FileSystem.h"

namespace tess::platform {

enum class OpenMode {
  ReadBinary,      // "rb"
  WriteBinary,     // "wb": create or truncate
  WriteBinaryNew,  // "wbx": create, refuse a file that exists
  ReadText,        // "rt"
  WriteText,       // "wt"
};

class File {
 public:
  // Null when the file cannot be opened in that mode (missing, a directory, read-only, ...).
  static std::unique_ptr<File> Open(const char* path, OpenMode mode);
  virtual ~File() = default;

  // Reads up to `bytes`; returns how many were read. Short reads set AtEnd() or Error().
  virtual size_t Read(void* buffer, size_t bytes) = 0;
  virtual size_t Write(const void* buffer, size_t bytes) = 0;
  virtual bool Seek(uint64_t offset) = 0;  // from the start of the file
  virtual bool Error() const = 0;          // sticky, like ferror
  virtual bool AtEnd() const = 0;          // like feof
  // fgets: at most size-1 characters up to and including a line feed; false at end or error.
  virtual bool ReadLine(char* buffer, size_t size) = 0;
  virtual bool Status(FileStatus& out) = 0;  // of the open file
  // Of a file opened for writing: writes out what is buffered, then gives the open file these
  // times (seconds since 1970-01-01 UTC), so that closing it changes neither. Reaching the file
  // through its handle, not its path, it cannot land on another file put in its place meanwhile.
  virtual bool SetTimes(int64_t accessTime, int64_t modificationTime) = 0;
  // Flushes and closes; false when either reports an error. Later calls do nothing.
  virtual bool Close() = 0;
};

}  // namespace tess::platform
