// The part of File that both platforms share: a C stream with a sticky error, the write-fault
// hook, and (where the C runtime has no text mode) CRLF translation for "rt"/"wt".
#pragma once

#include <cstdio>

#include "platform/File.h"

namespace tess::platform {

class StdioStream : public File {
 public:
  // Takes ownership of `stream`. `translateCrlf` is set for text modes on hosts whose C
  // runtime reads and writes bytes unchanged.
  StdioStream(FILE* stream, bool translateCrlf);
  ~StdioStream() override;

  size_t Read(void* buffer, size_t bytes) override;
  size_t Write(const void* buffer, size_t bytes) override;
  bool Error() const override;
  bool AtEnd() const override;
  bool ReadLine(char* buffer, size_t size) override;
  bool Close() override;

 protected:
  FILE* Stream() const { return stream_; }

 private:
  int ReadTextChar();
  size_t ReadText(char* buffer, size_t bytes);
  size_t WriteRaw(const void* buffer, size_t bytes);
  size_t WriteText(const char* buffer, size_t bytes);

  FILE* stream_;
  bool translateCrlf_;
  bool faulted_ = false;
  bool closeResult_ = true;
};

}  // namespace tess::platform
