// The version probe, the administrator check and the shell folders on whichever host runs the
// tests. The simulated host's settings have their own table in posix/HostSettingsTest.cpp.
#include <gtest/gtest.h>

#include <string>

#include "TestFolder.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/SpecialFolders.h"
#include "platform/Version.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

TEST(HostFactsTest, AnNtKernelWithoutTheDosExtender) {
  TestFolder host;  // a clean slate of settings on the simulated host
  EXPECT_TRUE(Kernel32Reachable());
  EXPECT_FALSE(Kernel32ExportsIsTNT());
  VersionInfo version;
  ASSERT_TRUE(QueryVersion(version));
  EXPECT_EQ(version.platformId, 2u);
  EXPECT_GE(version.major, 5u);
}

TEST(HostFactsTest, DesktopAndAppDataAreFolders) {
  TestFolder host;
  for (int csidl : {kCsidlDesktopDirectory, kCsidlAppData}) {
    std::string folder;
    ASSERT_TRUE(GetSpecialFolderPath(csidl, folder)) << csidl;
    EXPECT_TRUE(IsDirectory(folder.c_str())) << folder;
    EXPECT_NE(folder.back(), '\\') << "no trailing backslash";
  }
}

// The program finds its package files beside itself through this name.
TEST(HostFactsTest, ProgramPathNamesTheRunningProgram) {
  TestFolder host;
  std::string path = ProgramPath();
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path[1], ':');
  EXPECT_NE(path.find("platform_test"), std::string::npos) << path;
  FileStatus status;
  ASSERT_TRUE(QueryStatus(path.c_str(), status)) << path;
  EXPECT_EQ(status.mode & kModeTypeMask, kModeRegular);
}

TEST(HostFactsTest, WindowsNamesOnTheCommandLineStayAsGiven) {
  for (const char* argument : {"c:\\pkgs\\", "D:\\media\\pkgs", ""}) {
    EXPECT_EQ(CommandLinePath(argument), argument);
  }
}

}  // namespace
}  // namespace tess::platform
