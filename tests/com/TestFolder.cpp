/*
 * Gives a test a fresh temporary folder under two names, the Windows-style path and the path the
 * host uses, and deletes it at the end. On Windows both are the same; elsewhere the folder becomes
 * the simulated drive c: with a work directory inside.
 */
#include "TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/HostSettings.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tess::testing {

#if defined(_WIN32)

TestFolder::TestFolder() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char name[MAX_PATH];
  GetTempFileNameA(temp, "tst", 0, name);  // reserves a unique name as a file
  // The reserved file must go before a directory can take its name.
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  windowsPath_ = name;
  hostPath_ = name;
}

std::string TestFolder::BuildFile(const char* path) {
  std::string name = std::string("Z:") + path;
  for (char& c : name) {
    if (c == '/')
      c = '\\';
  }
  return name;
}

#else

TestFolder::TestFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tess-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's writable buffer.
  hostPath_ = mkdtemp(pattern.data());
  setenv("TESS_DRIVE_C", hostPath_.c_str(), 1);
  platform::ReloadHostSettings();
  windowsPath_ = "c:\\work";
  std::filesystem::create_directory(hostPath_ + "/work");
}

// For example, "/build/a.ax" becomes "z:\build\a.ax".
std::string TestFolder::BuildFile(const char* path) {
  std::string name = std::string("z:") + path;
  for (char& c : name) {
    if (c == '/')
      c = '\\';
  }
  return name;
}

#endif

TestFolder::~TestFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(hostPath_, ignored);
}

}  // namespace tess::testing
