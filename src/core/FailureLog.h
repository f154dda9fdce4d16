// The failure texts every layer records into: the first failure since ClearFailure, which the
// action shows, and the newest, for an action that goes on after a failure.
#pragma once

#include "core/Compiler.h"

namespace tess {

constexpr int kFailureTextSize = 256;  // 255 characters and the NUL

class FailureLog {
 public:
  // Longer texts are cut to 255 characters.
  void RecordFailure(const char* format, ...) TESS_PRINTF_FORMAT(2, 3);
  void ClearFailure();
  bool HasFailure() const { return failureText_[0] != '\0'; }
  const char* FailureText() const { return failureText_; }
  const char* LastMessage() const { return lastMessage_; }

 private:
  char failureText_[kFailureTextSize] = {};
  char lastMessage_[kFailureTextSize] = {};
};

}  // namespace tess
