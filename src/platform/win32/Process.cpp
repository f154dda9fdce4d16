// The running program on Windows.
#include "platform/Process.h"

#include <stdio.h>
#include <windows.h>

namespace tess::platform {

std::string ProgramPath() {
  char buffer[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // A path that does not fit is cut short and reported as MAX_PATH long, so that length yields an
  // empty string, not a partial path.
  if (length == 0 || length >= MAX_PATH) {
    return std::string();
  }
  return std::string(buffer, length);
}

std::string CommandLinePath(const char* argument) {
  return argument != nullptr ? std::string(argument) : std::string();
}

void RaiseOpenFileLimit(int count) {
  if (count > 0) {
    // Requests are capped: 5000 asks for 2048, while 600 passes unchanged.
    _setmaxstdio(count > 2048 ? 2048 : count);
  }
}

}  // namespace tess::platform
