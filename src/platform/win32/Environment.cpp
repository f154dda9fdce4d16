// The wide environment, converted to UTF-8: the narrow one has lost every character outside the
// ANSI code page.
#include "platform/Environment.h"

#include <windows.h>

#include <vector>

namespace tess::platform {

bool GetEnvironmentUtf8(const char* name, std::string& value) {
  std::vector<wchar_t> wideName(static_cast<size_t>(lstrlenA(name)) + 1);
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, wideName.data(),
                          static_cast<int>(wideName.size())) == 0) {
    return false;
  }
  // The size with its terminator, so an empty variable answers 1 and only a missing one 0.
  const DWORD length = GetEnvironmentVariableW(wideName.data(), nullptr, 0);
  if (length == 0) {
    return false;
  }
  std::vector<wchar_t> wide(length);
  const DWORD got = GetEnvironmentVariableW(wideName.data(), wide.data(), length);
  if (got >= length) {
    return false;  // changed between the two calls
  }
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(got), nullptr, 0,
                                        nullptr, nullptr);
  value.assign(static_cast<size_t>(bytes), '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(got), value.data(), bytes,
                        nullptr, nullptr);
  }
  return true;
}

}  // namespace tess::platform
