// File streams on Windows: the C runtime's own streams, text mode included.
#include "platform/File.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/StdioStream.h"
#include "platform/win32/StatusConversion.h"

namespace tess::platform {
namespace {

class Win32File final : public StdioStream {
 public:
  using StdioStream::StdioStream;

  bool SeekStream(uint64_t offset) override {
    return fseeko64(Stream(), static_cast<off64_t>(offset), SEEK_SET) == 0;
  }

  bool Status(FileStatus& out) override {
    struct _stat64 status;
    if (Stream() == nullptr || _fstat64(_fileno(Stream()), &status) != 0) {
      return false;
    }
    out = win32::ToFileStatus(status);
    return true;
  }
};

// "wbx" is not known to every C runtime the program meets, so the exclusive create goes
// through _open.
FILE* OpenNew(const char* path) {
  int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    return nullptr;
  }
  FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) {
    _close(fd);
  }
  return stream;
}

const char* ModeText(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadBinary:
      return "rb";
    case OpenMode::WriteBinary:
    case OpenMode::WriteBinaryNew:
      return "wb";
    case OpenMode::ReadText:
      return "rt";
    case OpenMode::WriteText:
      return "wt";
  }
  return "rb";
}

}  // namespace

std::unique_ptr<File> File::Open(const char* path, OpenMode mode) {
  if (path == nullptr || path[0] == '\0') {
    return nullptr;
  }
  FILE* stream = mode == OpenMode::WriteBinaryNew ? OpenNew(path) : fopen(path, ModeText(mode));
  if (stream == nullptr) {
    return nullptr;
  }
  return std::make_unique<Win32File>(stream, false);
}

}  // namespace tess::platform
