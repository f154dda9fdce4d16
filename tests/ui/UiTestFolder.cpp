/*
 * Makes and removes the scratch folder of a UI test. The constructor picks a unique directory and
 * stores its two names, which the file helpers and the destructor build on. Outside Windows it
 * also redirects the process's drive c: setting.
 */
#include "ui/UiTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/HostSettings.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tess::testing {

#if defined(_WIN32)

UiTestFolder::UiTestFolder() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char name[MAX_PATH];
  GetTempFileNameA(temp, "tui", 0, name);  // reserves a unique name as a file
  // CreateDirectoryA fails while a file of that name exists, so the reserving file has to go
  // first.
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  windowsPath_ = name;
  hostPath_ = name;
}

#else

UiTestFolder::UiTestFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tess-ui-XXXXXX").string();
  const std::string drive = mkdtemp(pattern.data());
  // Set before the reload, so that the reloaded settings can see the new drive.
  setenv("TESS_DRIVE_C", drive.c_str(), 1);
  platform::ReloadHostSettings();
  windowsPath_ = "c:\\vad";
  hostPath_ = drive + "/vad";
  std::filesystem::create_directory(hostPath_);
}

#endif

UiTestFolder::~UiTestFolder() {
  std::error_code ignored;
  // Undoes MakeReadOnly for the folder and its direct entries, since a read-only file can block
  // deletion on Windows.
  std::filesystem::permissions(hostPath_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::directory_iterator(hostPath_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
#if defined(_WIN32)
  std::filesystem::remove_all(hostPath_, ignored);
#else
  // hostPath_ is the "vad" folder inside the mkdtemp directory, so removing its parent takes the
  // whole drive.
  std::filesystem::remove_all(std::filesystem::path(hostPath_).parent_path(), ignored);
#endif
}

void UiTestFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Host(name), std::ios::binary);
  out << bytes;
}

std::string UiTestFolder::ReadFile(const std::string& name) const {
  std::ifstream in(Host(name), std::ios::binary);
  if (!in) {
    return "<missing>";
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void UiTestFolder::MakeReadOnly(const std::string& name) const {
  // Takes away the write bits and leaves reading allowed. This overload throws if the file does
  // not exist.
  std::filesystem::permissions(Host(name),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

}  // namespace tess::testing
