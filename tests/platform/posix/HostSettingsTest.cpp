// The simulated host's settings: TESS_WINVER, TESS_ADMIN and the shell folders.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "TestFolder.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/HostSettings.h"
#include "platform/Process.h"
#include "platform/ServiceManager.h"
#include "platform/SpecialFolders.h"
#include "platform/Version.h"
#include "platform/posix/HostSettingValues.h"

namespace tess::platform {
namespace {

using testing::SetHostVariable;
using testing::TestFolder;

// The cases run in one process, so each new value has to take effect at once. "dosx" answers the
// same version as "nt" (platform 2, minor 1), and only the IsTNT export tells the two apart.
TEST(HostSettingsTest, WindowsVersionSetting) {
  TestFolder host;
  struct Case {
    const char* value;
    bool tnt;
    uint32_t platformId;
    uint32_t minor;
  };
  // A null value stands for the variable being unset, which must answer exactly as "nt" does.
  const Case cases[] = {{nullptr, false, 2, 1},
                        {"nt", false, 2, 1},
                        {"95", false, 1, 0},
                        {"98", false, 1, 10},
                        {"dosx", true, 2, 1}};
  for (const Case& c : cases) {
    SetHostVariable("TESS_WINVER", c.value);
    EXPECT_TRUE(Kernel32Reachable());
    EXPECT_EQ(Kernel32ExportsIsTNT(), c.tnt) << (c.value ? c.value : "unset");
    VersionInfo version;
    ASSERT_TRUE(QueryVersion(version));
    EXPECT_EQ(version.platformId, c.platformId) << (c.value ? c.value : "unset");
    EXPECT_EQ(version.minor, c.minor) << (c.value ? c.value : "unset");
  }
}

TEST(HostSettingsTest, AdministratorSetting) {
  TestFolder host;
  struct Case {
    const char* value;
    bool admin;
  };
  // Only "1" or no variable at all grants access. A variable that is set but empty counts as a
  // refusal, not as unset.
  const Case cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"yes", false}, {"", false}};
  for (const Case& c : cases) {
    SetHostVariable("TESS_ADMIN", c.value);
    EXPECT_EQ(OpenServiceManagerAllAccess(), c.admin) << (c.value ? c.value : "unset");
  }
}

// The drives take that many bytes in all and are full after; anything but a whole number leaves
// them endless.
TEST(HostSettingsTest, DiskFreeSetting) {
  TestFolder host;
  struct Case {
    const char* value;
    size_t written;
  };
  // Ten bytes are offered each time, so "12" still has room and takes all 10, while "5" takes the
  // first 5 and refuses the rest.
  const Case cases[] = {{"5", 5}, {"0", 0}, {"12", 10}, {"-3", 10}, {"4k", 10}, {"", 10}};
  for (const Case& c : cases) {
    // Write faults are process-wide state, so they are cleared before each case and once more
    // after the loop, lest a full drive carry over into the next write.
    ClearWriteFaults();
    SetHostVariable("TESS_DISK_FREE", c.value);
    auto file = File::Open((host / "data.bin").c_str(), OpenMode::WriteBinary);
    ASSERT_NE(file, nullptr) << c.value;
    EXPECT_EQ(file->Write("0123456789", 10), c.written) << c.value;
    // A short write must also make Close fail: with "5" the write returns 5 and Close returns
    // false, so a caller that checks only Close still learns of the loss.
    EXPECT_EQ(file->Close(), c.written == 10) << c.value;
  }
  ClearWriteFaults();
}

TEST(HostSettingsTest, SettingsAreReadOnceUntilReloaded) {
  TestFolder host;
  // SetHostVariable makes its value count at once, unlike the bare setenv that follows.
  SetHostVariable("TESS_ADMIN", "0");
  setenv("TESS_ADMIN", "1", 1);  // without a reload the host keeps what it read
  EXPECT_FALSE(OpenServiceManagerAllAccess());
  ReloadHostSettings();
  EXPECT_TRUE(OpenServiceManagerAllAccess());
}

TEST(HostSettingsTest, DefaultFoldersAreAProfileUnderUsers) {
  TestFolder host;
  std::string profile = "c:\\Users\\" + posix::LoginName();
  std::string desktop;
  ASSERT_TRUE(GetSpecialFolderPath(kCsidlDesktopDirectory, desktop));
  EXPECT_EQ(desktop, profile + "\\Desktop");
  EXPECT_TRUE(IsDirectory(desktop.c_str()));
  std::string appData;
  ASSERT_TRUE(GetSpecialFolderPath(kCsidlAppData, appData));
  EXPECT_EQ(appData, profile + "\\AppData\\Roaming");
  EXPECT_TRUE(IsDirectory((appData + "\\Microsoft\\Internet Explorer\\Quick Launch").c_str()));
  // The same desktop looked up through the host's own file system, under the folder that stands
  // for drive C.
  EXPECT_TRUE(std::filesystem::is_directory(std::string(std::getenv("TESS_DRIVE_C")) + "/Users/" +
                                            posix::LoginName() + "/Desktop"));
}

TEST(HostSettingsTest, TheWholeProfileIsMadeAtTheFirstLookup) {
  TestFolder host;
  std::string profile = "c:\\Users\\" + posix::LoginName();
  std::string desktop;
  ASSERT_TRUE(GetSpecialFolderPath(kCsidlDesktopDirectory, desktop));
  // Only the desktop was asked for, yet the application data branch must exist too.
  EXPECT_TRUE(IsDirectory(
      (profile + "\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch").c_str()));
}

TEST(HostSettingsTest, OnlyTheUnsetFolderOfTheProfileIsMade) {
  TestFolder host;
  // A folder named by its variable is left to the user: neither it nor the default it replaces is
  // made, while the desktop still is.
  SetHostVariable("TESS_APPDATA_DIR", "c:\\Roaming");
  std::string desktop;
  ASSERT_TRUE(GetSpecialFolderPath(kCsidlDesktopDirectory, desktop));
  EXPECT_TRUE(IsDirectory(desktop.c_str()));
  EXPECT_FALSE(IsDirectory(("c:\\Users\\" + posix::LoginName() + "\\AppData").c_str()));
  EXPECT_FALSE(IsDirectory("c:\\Roaming"));
}

TEST(HostSettingsTest, FolderVariablesAreAnsweredAsGivenAndCreateNothing) {
  TestFolder host;
  SetHostVariable("TESS_DESKTOP_DIR", "c:\\Elsewhere\\Desk");
  // Set but empty makes the lookup fail; it does not fall back to the default profile folder.
  SetHostVariable("TESS_APPDATA_DIR", "");
  std::string folder;
  ASSERT_TRUE(GetSpecialFolderPath(kCsidlDesktopDirectory, folder));
  EXPECT_EQ(folder, "c:\\Elsewhere\\Desk");
  EXPECT_FALSE(IsDirectory("c:\\Elsewhere"));
  EXPECT_FALSE(GetSpecialFolderPath(kCsidlAppData, folder)) << "set but empty";
  EXPECT_FALSE(IsDirectory("c:\\Users"));
  EXPECT_FALSE(GetSpecialFolderPath(5, folder)) << "a folder the host does not know";
}

TEST(HostSettingsTest, OpenFileLimitIsRaisedUpToTheHardLimit) {
  // The limit belongs to the whole process, so it is saved here and put back at the end for the
  // tests that follow.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 256) {
    GTEST_SKIP() << "hard limit too low to tell";
  }
  rlimit low = saved;
  // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again,
  // and 64 lies below the 200 asked for, so the raise shows.
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  RaiseOpenFileLimit(200);
  rlimit now;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, 200u);
  RaiseOpenFileLimit(100);  // never lowered
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, 200u);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

}  // namespace
}  // namespace tess::platform
