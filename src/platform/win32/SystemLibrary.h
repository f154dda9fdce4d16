// System DLLs that are not KnownDLLs (ddraw, winmm, ...) are loaded by name from the system folder
// only, at run time, never through the import table: Windows looks for an imported DLL beside the
// program first, so a file planted there would run with the installer's rights.
#pragma once

#include <windows.h>

namespace tess::platform {

// `name` (a bare file name, "ddraw.dll") from the system folder alone; null when it is missing.
HMODULE LoadSystemLibrary(const char* name);
// The same by the library's full path in the system folder: what a Windows 7 without its 2011
// loader update, which knows no search flags, gets from LoadSystemLibrary.
HMODULE LoadSystemLibraryByPath(const char* name);

class SystemLibrary {
 public:
  // `name` is a bare file name ("ddraw.dll"); it is looked for in the system folder alone.
  explicit SystemLibrary(const char* name) : module_(LoadSystemLibrary(name)) {}
  ~SystemLibrary() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }

  // The entry `name` as a function pointer of type `Function`; null when the library or the
  // entry is missing.
  template <typename Function>
  Function Entry(const char* name) const {
    if (module_ == nullptr) {
      return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

}  // namespace tess::platform
