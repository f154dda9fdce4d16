// Libraries and OLE on Windows: a component loaded by its full path (LibraryFile.cpp holds and
// checks it), entry points that take nothing and return an HRESULT (stdcall, as every COM
// self-registration export).
#include "platform/Library.h"

#include <ole2.h>
#include <windows.h>

#include "platform/win32/ModuleLibrary.h"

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

}  // namespace

std::unique_ptr<Library> WrapModule(HMODULE module) {
  return std::make_unique<Win32Library>(module);
}

HMODULE LoadComponentModule(const char* fullPath) {
  // The search flags need the full path for the component's own folder to be searched.
  HMODULE module = LoadLibraryExA(fullPath, nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
    // A Windows 7 without its 2011 loader update knows neither flag. This one searches the
    // component's folder in place of the installer's, then the system folders; the current
    // folder is out of the search since the start (RestrictLibrarySearch).
    module = LoadLibraryExA(fullPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

}  // namespace tess::platform
