/*
 * Loads each library in turn inside one OLE session and calls its register or unregister entry,
 * folding the results into a single bool.
 */
#include "procedures/ComponentRegistration.h"

#include "platform/Library.h"

namespace tess {

namespace {

bool RunEntry(const char* path, const char* entry) {
  std::unique_ptr<platform::Library> library = platform::Library::Load(path);
  if (!library) {
    return false;
  }
  // The library is freed on every way out, when `library` goes.
  if (!library->HasEntry(entry)) {
    return false;
  }
  return library->CallEntry(entry) >= 0;
}

}  // namespace

bool RegisterComponents(const char* const* paths, int count, bool doRegister) {
  const platform::OleSession ole;
  if (!ole.Ok()) {
    return false;
  }
  const char* entry = doRegister ? "DllRegisterServer" : "DllUnregisterServer";
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    // RunEntry stands left of the &&, so it runs even after `ok` has turned false; swapped, the
    // first failure would skip every later library.
    ok = RunEntry(paths[i], entry) && ok;
  }
  return ok;
}

bool RegisterComponent(const char* path) {
  return RegisterComponents(&path, 1, true);
}

bool UnregisterComponent(const char* path) {
  return RegisterComponents(&path, 1, false);
}

}  // namespace tess
