#include "platform/StdioStream.h"

#include <cerrno>

#include "platform/FaultInjection.h"

namespace tess::platform {

StdioStream::StdioStream(FILE* stream, bool translateCrlf)
    : stream_(stream), translateCrlf_(translateCrlf) {}

StdioStream::~StdioStream() {
  Close();
}

void StdioStream::RefuseReads() {
  refusesReads_ = true;
}

bool StdioStream::Error() const {
  return faulted_ || readRefused_ || (stream_ != nullptr && ferror(stream_));
}

bool StdioStream::AtEnd() const {
  return stream_ != nullptr && (textEnd_ || feof(stream_));
}

// A seek ends a Ctrl-Z end and clears the end-of-file flag, as fseek does (MinGW's 64-bit seek
// leaves the flag set); a stream error stays.
bool StdioStream::Seek(uint64_t offset) {
  if (stream_ == nullptr || refusesReads_ || !SeekStream(offset)) {
    return false;
  }
  textEnd_ = false;
  if (ferror(stream_) == 0) {
    clearerr(stream_);
  }
  return true;
}

size_t StdioStream::Read(void* buffer, size_t bytes) {
  if (stream_ == nullptr || bytes == 0) {
    return 0;
  }
  if (refusesReads_) {
    readRefused_ = true;
    return 0;
  }
  if (translateCrlf_) {
    return ReadText(static_cast<char*>(buffer), bytes);
  }
  return fread(buffer, 1, bytes, stream_);
}

// One character of a text stream: a CR directly before an LF is dropped, and a Ctrl-Z ends the
// stream there, where it stays until a seek.
int StdioStream::ReadTextChar() {
  if (textEnd_) {
    return EOF;
  }
  int c = getc(stream_);
  if (c == 0x1A) {
    ungetc(c, stream_);
    textEnd_ = true;
    return EOF;
  }
  if (c != '\r') {
    return c;
  }
  int next = getc(stream_);
  if (next == '\n') {
    return next;
  }
  if (next != EOF) {
    ungetc(next, stream_);
  } else if (ferror(stream_) == 0) {
    clearerr(stream_);  // the CR itself is still data; the end shows on the next read
  }
  return c;
}

size_t StdioStream::ReadText(char* buffer, size_t bytes) {
  size_t count = 0;
  while (count < bytes) {
    int c = ReadTextChar();
    if (c == EOF) {
      break;
    }
    buffer[count++] = static_cast<char>(c);
  }
  return count;
}

bool StdioStream::ReadLine(char* buffer, size_t size) {
  if (stream_ == nullptr || buffer == nullptr || size == 0) {
    return false;
  }
  if (refusesReads_) {
    readRefused_ = true;
    return false;
  }
  if (!translateCrlf_) {
    return fgets(buffer, static_cast<int>(size), stream_) != nullptr;
  }
  size_t count = 0;
  while (count + 1 < size) {
    int c = ReadTextChar();
    if (c == EOF) {
      break;
    }
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') {
      break;
    }
  }
  buffer[count] = '\0';
  return count > 0 && !ferror(stream_);
}

// Writes through the fault hook: what the "disk" takes is written, the rest is an error.
size_t StdioStream::WriteRaw(const void* buffer, size_t bytes) {
  size_t allowed = TakeWriteAllowance(bytes);
  size_t written = allowed == 0 ? 0 : fwrite(buffer, 1, allowed, stream_);
  if (allowed < bytes) {
    faulted_ = true;
    errno = ENOSPC;
  }
  return written;
}

// Every LF goes out as CR LF, as the Windows C runtime writes it.
size_t StdioStream::WriteText(const char* buffer, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    size_t run = 0;
    while (done + run < bytes && buffer[done + run] != '\n') {
      ++run;
    }
    size_t written = run > 0 ? WriteRaw(buffer + done, run) : 0;
    done += written;
    if (written != run) {
      return done;
    }
    if (done < bytes) {
      if (WriteRaw("\r\n", 2) != 2) {
        return done;
      }
      ++done;
    }
  }
  return done;
}

size_t StdioStream::Write(const void* buffer, size_t bytes) {
  if (stream_ == nullptr || bytes == 0) {
    return 0;
  }
  if (translateCrlf_) {
    return WriteText(static_cast<const char*>(buffer), bytes);
  }
  return WriteRaw(buffer, bytes);
}

bool StdioStream::Close() {
  if (stream_ == nullptr) {
    return closeResult_;
  }
  bool ok = !Error();
  ok = fflush(stream_) == 0 && ok;
  ok = fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  closeResult_ = ok;
  return ok;
}

}  // namespace tess::platform
