// Libraries and OLE on Windows: the library at exactly the given path, entry points that take
// nothing and return an HRESULT (stdcall, as every COM self-registration export).
#include "platform/Library.h"

#include <ole2.h>
#include <windows.h>

namespace tess::platform {

OleSession::OleSession() {
  const HRESULT result = OleInitialize(nullptr);
  ok_ = SUCCEEDED(result);  // S_OK, or S_FALSE when this thread had it already
}

OleSession::~OleSession() {
  if (ok_)
    OleUninitialize();
}

namespace {

using EntryPoint = HRESULT(STDAPICALLTYPE*)();

class Win32Library final : public Library {
 public:
  explicit Win32Library(HMODULE module) : module_(module) {}
  ~Win32Library() override { FreeLibrary(module_); }

  bool HasEntry(const char* name) override { return Find(name) != nullptr; }

  int32_t CallEntry(const char* name) override {
    EntryPoint entry = Find(name);
    return entry ? static_cast<int32_t>(entry()) : static_cast<int32_t>(0x8007007F);
  }

 private:
  EntryPoint Find(const char* name) {
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  HMODULE module_;
};

// The DLLs a component needs are found beside it (its folder must be named in full for that),
// then in the installer's own folder and the system folder, never in the current folder or the
// PATH.
HMODULE LoadFromFolderAndSystem(const char* path) {
  char fullPath[MAX_PATH];
  const DWORD length = GetFullPathNameA(path, sizeof fullPath, fullPath, nullptr);
  if (length == 0 || length >= sizeof fullPath) {
    return nullptr;
  }
  HMODULE module = LoadLibraryExA(
      fullPath, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
    // A Windows 7 without its 2011 loader update knows neither flag; this one also searches the
    // component's folder first.
    module = LoadLibraryExA(fullPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

}  // namespace

std::unique_ptr<Library> Library::Load(const char* path) {
  if (path == nullptr || path[0] == '\0')
    return nullptr;
  HMODULE module = LoadFromFolderAndSystem(path);
  if (module == nullptr)
    return nullptr;
  return std::make_unique<Win32Library>(module);
}

}  // namespace tess::platform
