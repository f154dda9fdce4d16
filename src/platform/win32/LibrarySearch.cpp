// The process-wide library search: the system folder only. SetDefaultDllDirectories is looked up
// at run time, because a Windows 7 without its 2011 loader update lacks it; that Windows at least
// loses the current folder from the search.
#include <windows.h>

#include "platform/ProcessStart.h"

namespace tess::platform {

void RestrictLibrarySearch() {
  using SetDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // kernel32 is mapped into every process; GetModuleHandle loads nothing.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto setDirectories =
      kernel != nullptr ? reinterpret_cast<SetDirectoriesFunction>(reinterpret_cast<void*>(
                              GetProcAddress(kernel, "SetDefaultDllDirectories")))
                        : nullptr;
  if (setDirectories == nullptr || !setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    SetDllDirectoryA("");
  }
}

}  // namespace tess::platform
