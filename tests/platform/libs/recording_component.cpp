// A component that writes down what is done with it, one line each, to the file that the
// environment variable TESS_TEST_COMPONENT_LOG names: "loaded" when a process loads it, then
// "DllRegisterServer" or "DllUnregisterServer" for each call. A test plants it where a component
// is looked for, and the log then says whether the installer ran any of its code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#define TEST_EXPORT extern "C" __declspec(dllexport) int32_t __stdcall
#else
#define TEST_EXPORT extern "C" __attribute__((visibility("default"))) int32_t
#endif

namespace {

void Note(const char* what) {
  const char* log = std::getenv("TESS_TEST_COMPONENT_LOG");
  if (log == nullptr || log[0] == '\0') {
    return;
  }
  if (FILE* file = std::fopen(log, "a")) {
    std::fprintf(file, "%s\n", what);
    std::fclose(file);
  }
}

}  // namespace

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    Note("loaded");
  }
  return TRUE;
}
#else
__attribute__((constructor)) static void Loaded() {
  Note("loaded");
}
#endif

TEST_EXPORT DllRegisterServer() {
  Note("DllRegisterServer");
  return 0;
}

TEST_EXPORT DllUnregisterServer() {
  Note("DllUnregisterServer");
  return 0;
}
