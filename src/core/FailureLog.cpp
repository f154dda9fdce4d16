// The two failure texts: the first failure since ClearFailure, and the newest.
#include "core/FailureLog.h"

#include <cstdarg>
#include <cstdio>

namespace tess {

void FailureLog::RecordFailure(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  std::vsnprintf(lastMessage_, sizeof lastMessage_, format, args);
  if (failureText_[0] == '\0') {
    std::vsnprintf(failureText_, sizeof failureText_, format, again);
  }
  va_end(again);
  va_end(args);
}

void FailureLog::ClearFailure() {
  failureText_[0] = '\0';
  lastMessage_[0] = '\0';
}

}  // namespace tess
