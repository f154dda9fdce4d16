// What the Windows tests take for granted about the Wine they run under (scripts/wine-run): an
// unprivileged user, for whom read-only files stay read-only; a temporary folder of its own; and a
// profile shaped like a Windows one, with its own desktop and a Quick Launch folder.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string TempFile(const char* name) {
  char folder[MAX_PATH] = {};
  EXPECT_GT(GetTempPathA(MAX_PATH, folder), 0u);
  return std::string(folder) + name;
}

std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  EXPECT_EQ(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << csidl;
  return path;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WriteFileText(const std::string& path, const char* text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  const bool written = std::fputs(text, file) >= 0;
  return std::fclose(file) == 0 && written;
}

TEST(WineHost, ReadOnlyFileCannotBeWrittenOrDeleted) {
  const std::string path = TempFile("wine_host_read_only.txt");
  ASSERT_TRUE(WriteFileText(path, "kept"));
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD open_error = GetLastError();
  if (handle != INVALID_HANDLE_VALUE)
    CloseHandle(handle);
  FILE* stream = std::fopen(path.c_str(), "ab");
  if (stream != nullptr)
    std::fclose(stream);
  const BOOL deleted = DeleteFileA(path.c_str());
  const DWORD delete_error = GetLastError();

  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path.c_str());
  EXPECT_EQ(handle, INVALID_HANDLE_VALUE) << "Wine runs as root: read-only files are writable";
  EXPECT_EQ(open_error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(stream, nullptr);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(delete_error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(WineHost, TemporaryFolderIsWritable) {
  const std::string path = TempFile("wine_host_temp.txt");
  ASSERT_TRUE(WriteFileText(path, "temporary"));
  char text[16] = {};
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  const size_t got = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_EQ(std::string(text, got), "temporary");
}

TEST(WineHost, ProfileHasAQuickLaunchFolder) {
  EXPECT_TRUE(
      IsDirectory(ShellFolder(CSIDL_APPDATA) + "\\Microsoft\\Internet Explorer\\Quick Launch"));
}

// Wine makes Desktop and Documents one Unix folder, the home; shortcuts put on the desktop would
// then be found, and deleted, in Documents.
TEST(WineHost, DesktopIsAFolderOfItsOwn) {
  const std::string desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
  const std::string documents = ShellFolder(CSIDL_PERSONAL);
  ASSERT_TRUE(IsDirectory(desktop));
  ASSERT_TRUE(IsDirectory(documents));
  const std::string marker = desktop + "\\wine_host_marker.txt";
  ASSERT_TRUE(WriteFileText(marker, "desktop"));
  const DWORD seen = GetFileAttributesA((documents + "\\wine_host_marker.txt").c_str());
  DeleteFileA(marker.c_str());
  EXPECT_EQ(seen, INVALID_FILE_ATTRIBUTES);
}

}  // namespace
