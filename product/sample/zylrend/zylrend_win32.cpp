// The component's entry points on Windows: the standard self-registration of an in-process
// server under HKEY_CLASSES_ROOT\CLSID.
#include <windows.h>
// After windows.h, which it needs.
#include <olectl.h>

#include "Registration.h"

namespace {

// Writes two registry keys for the class, one with its display name and one below it with this
// library's path and threading model, and deletes both on request. The path comes from the module
// handle that DllMain stores when the process attaches, so it names this library and not the host
// program.
HMODULE g_module = nullptr;

constexpr char kClassKey[] = "CLSID\\" ZYLREND_CLSID;
constexpr char kServerKey[] = "CLSID\\" ZYLREND_CLSID "\\InprocServer32";

// A null name sets the key's default value. The length includes the terminating null, as REG_SZ
// data requires.
bool SetString(HKEY key, const char* name, const char* value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>(lstrlenA(value) + 1)) == ERROR_SUCCESS;
}

bool WriteKey(const char* path, const char* defaultValue, const char* threadingModel) {
  HKEY key = nullptr;
  // Opens the key if it already exists, so registering again overwrites the values.
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  bool ok = SetString(key, nullptr, defaultValue);
  if (ok && threadingModel)
    ok = SetString(key, "ThreadingModel", threadingModel);
  RegCloseKey(key);
  return ok;
}

bool Gone(LONG result) {
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    g_module = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(g_module, path, MAX_PATH);
  // A path that does not fit is cut and the buffer size returned, so MAX_PATH means truncated.
  if (length == 0 || length >= MAX_PATH)
    return E_FAIL;
  if (!WriteKey(kClassKey, ZYLREND_FRIENDLY_NAME, nullptr))
    return SELFREG_E_CLASS;
  if (!WriteKey(kServerKey, path, "Both"))
    return SELFREG_E_CLASS;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  // The subkey goes first because RegDeleteKeyA refuses a key that still has subkeys. Both
  // deletions are tried before either result counts.
  const bool server = Gone(RegDeleteKeyA(HKEY_CLASSES_ROOT, kServerKey));
  const bool cls = Gone(RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey));
  return server && cls ? S_OK : SELFREG_E_CLASS;
}

extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetClassObject(REFCLSID, REFIID, LPVOID* object) {
  if (object)
    *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;  // the sample renders nothing
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
  return S_FALSE;
}
