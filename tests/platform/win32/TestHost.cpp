/*
 * Gives a test a real folder below the temporary directory, so the Windows name and the host name
 * are the same path. The constructor leaves the environment alone, and the destructor removes only
 * the folder.
 */
#include "TestHost.h"

#include <windows.h>

#include <cstdlib>

#include "platform/HostSettings.h"

namespace tess::testing {

void RemoveTree(const std::string& hostRoot);

TestHost::TestHost() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char name[MAX_PATH];
  GetTempFileNameA(temp, "plt", 0, name);  // reserves a unique name as a file
  // The reserved file has to go first, since a folder cannot be created under a name already
  // taken.
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  root_ = name;
  hostRoot_ = name;
}

TestHost::~TestHost() {
  RemoveTree(hostRoot_);
}

std::string TestHost::HostPath(const std::string& relative) const {
  return hostRoot_ + "\\" + relative;
}

bool TestHost::Simulated() {
  return false;
}

bool TestHost::UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  // Wine's ntdll exports this function and the one in Windows does not.
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool TestHost::MakeLink(const std::string& hostTarget, const std::string& hostLink,
                        bool directory) {
  DWORD flags = directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  // Wine answers success without making anything, so the link is looked for afterwards.
  CreateSymbolicLinkA(hostLink.c_str(), hostTarget.c_str(), flags);
  // These are the attributes of the link itself, not of its target.
  DWORD attributes = GetFileAttributesA(hostLink.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void SetHostVariable(const char* name, const char* value) {
  // A null value removes the variable.
  SetEnvironmentVariableA(name, value);
  platform::ReloadHostSettings();
}

}  // namespace tess::testing
