// Loads ddraw.dll and winmm.dll by name in one of three ways, to show which of them a DLL planted
// beside the program can hijack (a test plants marker DLLs under those names):
//   plain       LoadLibraryA as Windows leaves it: the program's folder comes first
//   restricted  LoadLibraryA after the installer's own RestrictLibrarySearch
//   system      platform::SystemLibrary, as the installer's display and sound load them
//   systempath  the same by full path, as on a Windows that knows no search flags
// or, as `component PATH`, loads the component at PATH (one that imports winmm.dll) the way the
// installer loads the renderer component, after RestrictLibrarySearch as the installer does.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Library.h"
#include "platform/ProcessStart.h"
#include "platform/win32/SystemLibrary.h"

namespace {

constexpr const char* kNames[] = {"ddraw.dll", "winmm.dll"};

void LoadPlain() {
  for (const char* name : kNames) {
    std::printf("%s %s\n", name, LoadLibraryA(name) != nullptr ? "loaded" : "not loaded");
  }
}

bool LoadComponent(const char* path) {
  using tess::platform::LibraryFile;
  LibraryFile::Opened opened = LibraryFile::Opened::Failed;
  std::unique_ptr<LibraryFile> file = LibraryFile::Open(path, opened);
  if (file == nullptr) {
    return false;
  }
  LibraryFile::Loaded loaded = LibraryFile::Loaded::Failed;
  return file->Load(loaded) != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc >= 2 ? argv[1] : "";
  if (std::strcmp(mode, "component") == 0 && argc == 3) {
    tess::platform::RestrictLibrarySearch();
    std::printf("component %s\n", LoadComponent(argv[2]) ? "loaded" : "not loaded");
    return 0;
  }
  if (argc != 2) {
    mode = "";
  }
  if (std::strcmp(mode, "plain") == 0) {
    LoadPlain();
  } else if (std::strcmp(mode, "restricted") == 0) {
    tess::platform::RestrictLibrarySearch();
    LoadPlain();
  } else if (std::strcmp(mode, "system") == 0) {
    for (const char* name : kNames) {
      const tess::platform::SystemLibrary library(name);
      std::printf("%s %s\n", name, library.Loaded() ? "loaded" : "not loaded");
    }
  } else if (std::strcmp(mode, "systempath") == 0) {
    for (const char* name : kNames) {
      const bool loaded = tess::platform::LoadSystemLibraryByPath(name) != nullptr;
      std::printf("%s %s\n", name, loaded ? "loaded" : "not loaded");
    }
  } else {
    std::printf("usage: dll_search_probe plain|restricted|system|systempath|component PATH\n");
    return 2;
  }
  return 0;
}
