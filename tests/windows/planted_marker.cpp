// A DLL planted beside a program under the name of a system DLL (ddraw.dll, winmm.dll): when a
// process loads it, it leaves "<its own path>.loaded" beside itself, so a test can tell that the
// planted copy, not the system's, was picked up.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) {
    return TRUE;
  }
  char marker[MAX_PATH + 16];
  const DWORD length = GetModuleFileNameA(self, marker, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return TRUE;
  }
  lstrcatA(marker, ".loaded");
  HANDLE file =
      CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  return TRUE;
}
