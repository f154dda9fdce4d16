// The part of File that both platforms share: a C stream with a sticky error, the write-fault
// hook, and (where the C runtime has no text mode) the Windows text mode for "rt"/"wt": CR LF
// read as LF, LF written as CR LF, and Ctrl-Z read as the end of the file.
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
  bool Seek(uint64_t offset) override;
  size_t Write(const void* buffer, size_t bytes) override;
  bool Error() const override;
  bool AtEnd() const override;
  bool ReadLine(char* buffer, size_t size) override;
  bool Close() override;

 protected:
  FILE* Stream() const { return stream_; }
  // For a FIFO, a device or a pipe opened for reading: every read and seek fails at once (and
  // sets the error) instead of waiting for a writer or a terminal.
  void RefuseReads();
  // The host's 64-bit seek from the start of the file; true on success.
  virtual bool SeekStream(uint64_t offset) = 0;

 private:
  int ReadTextChar();
  size_t ReadText(char* buffer, size_t bytes);
  size_t WriteRaw(const void* buffer, size_t bytes);
  size_t WriteText(const char* buffer, size_t bytes);

  FILE* stream_;
  bool translateCrlf_;
  bool faulted_ = false;
  bool textEnd_ = false;  // a Ctrl-Z was read in text mode
  bool closeResult_ = true;
  bool refusesReads_ = false;
  bool readRefused_ = false;
};

}  // namespace tess::platform
