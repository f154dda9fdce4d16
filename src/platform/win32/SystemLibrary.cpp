#include "platform/win32/SystemLibrary.h"

#include <cstring>

namespace tess::platform {

HMODULE LoadSystemLibrary(const char* name) {
  HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
    module = LoadSystemLibraryByPath(name);
  }
  return module;
}

HMODULE LoadSystemLibraryByPath(const char* name) {
  char path[MAX_PATH];
  const UINT folder = GetSystemDirectoryA(path, MAX_PATH);
  const size_t nameLength = std::strlen(name);
  if (folder == 0 || folder + 1 + nameLength >= MAX_PATH) {
    return nullptr;
  }
  path[folder] = '\\';
  std::memcpy(path + folder + 1, name, nameLength + 1);
  // With a full path, the libraries it needs are looked for in its own folder first: the system's.
  return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace tess::platform
