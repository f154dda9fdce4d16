// The stream a replacement writes its temporary file through: the C runtime's (its text mode
// writes CR LF), with the simulated full disk of FaultInjection.h as every File has it.
#pragma once

#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/StdioStream.h"

namespace tess::platform::win32 {

// The attributes a replaced file keeps; read-only is refused, and the rest are the system's.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class TemporaryStream final : public StdioStream {
 public:
  explicit TemporaryStream(FILE* stream) : StdioStream(stream, false) {}

  HANDLE Handle() const { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(Stream()))); }
  int Descriptor() const { return _fileno(Stream()); }
  bool FlushBuffer() { return Stream() != nullptr && !Error() && fflush(Stream()) == 0; }

  bool SeekStream(uint64_t) override { return false; }
  bool Status(FileStatus&) override { return false; }
  // The replacement sets the times on the handle itself, just before the file is flushed.
  bool SetTimes(int64_t, int64_t) override { return false; }
};

}  // namespace tess::platform::win32
