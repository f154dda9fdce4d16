#include "TestFolder.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "platform/HostSettings.h"

namespace tess::testing {

void RemoveTree(const std::string& hostRoot);

TestFolder::TestFolder() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char name[MAX_PATH];
  // The unique name stays reserved as a file while the folder beside it is in use: deleting it
  // first let a suite running at the same time (one per number of decoding workers) be given
  // the same name.
  GetTempFileNameA(temp, "tst", 0, name);
  reservation_ = name;
  windowsPath_ = reservation_ + ".d";
  CreateDirectoryA(windowsPath_.c_str(), nullptr);
  hostPath_ = windowsPath_;
  removed_ = windowsPath_;
}

TestFolder::~TestFolder() {
  RemoveTree(removed_);
  std::error_code ignored;
  std::filesystem::remove(reservation_, ignored);
}

std::string TestFolder::HostFile(const std::string& relative) const {
  return hostPath_ + "\\" + relative;
}

// Wine shows the host's / as drive Z:.
std::string TestFolder::BuildFile(const char* path) {
  std::string name = std::string("Z:") + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

bool SimulatedHost() {
  return false;
}

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool MakeHostLink(const std::string& hostTarget, const std::string& hostLink, bool directory) {
  DWORD flags = directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  // Wine answers success without making anything, so the link is looked for afterwards.
  CreateSymbolicLinkA(hostLink.c_str(), hostTarget.c_str(), flags);
  DWORD attributes = GetFileAttributesA(hostLink.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void SetHostVariable(const char* name, const char* value) {
  SetEnvironmentVariableA(name, value);
  platform::ReloadHostSettings();
}

}  // namespace tess::testing
