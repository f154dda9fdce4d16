// Reads a program's version and icon the way Explorer does, so a test can see Windows (here Wine)
// accept the resources: prints
//   version <a.b.c.d>
//   <key>=<value>            for each version string asked for on the command line
//   icon <size> loaded       or "icon <size> missing", for 16, 32 and 48 pixels of "APPICON"
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

bool PrintVersion(const char* program, int keyCount, char** keys) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(program, &ignored);
  if (size == 0) {
    std::printf("no version information\n");
    return false;
  }
  char* info = new char[size];
  const bool ok = GetFileVersionInfoA(program, 0, size, info) != 0;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (ok && VerQueryValueA(info, "\\", reinterpret_cast<void**>(&fixed), &length) &&
      fixed != nullptr) {
    std::printf("version %u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                unsigned{LOWORD(fixed->dwFileVersionLS)});
  }
  for (int i = 0; ok && i < keyCount; ++i) {
    char path[128];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", keys[i]);
    char* value = nullptr;
    if (VerQueryValueA(info, path, reinterpret_cast<void**>(&value), &length) && value) {
      std::printf("%s=%s\n", keys[i], value);
    }
  }
  delete[] info;
  return ok;
}

void PrintIcons(const char* program) {
  HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  for (int size : {16, 32, 48}) {
    HANDLE icon =
        module != nullptr ? LoadImageA(module, "APPICON", IMAGE_ICON, size, size, 0) : nullptr;
    std::printf("icon %d %s\n", size, icon != nullptr ? "loaded" : "missing");
    if (icon != nullptr) {
      DestroyIcon(static_cast<HICON>(icon));
    }
  }
  if (module != nullptr) {
    FreeLibrary(module);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: resource_probe PROGRAM.exe [VERSION-KEY ...]\n");
    return 2;
  }
  const bool ok = PrintVersion(argv[1], argc - 2, argv + 2);
  PrintIcons(argv[1]);
  return ok ? 0 : 1;
}
