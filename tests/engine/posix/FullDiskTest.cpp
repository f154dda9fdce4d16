// A real full disk under the copy pass: drive d: on a small tmpfs, where the machine lets the tests
// mount one (root with CAP_SYS_ADMIN).
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "platform/HostSettings.h"

namespace tess {
namespace {

using testing::TestEntry;

// Mounts a 64 KiB tmpfs, makes it drive d: through TESS_DRIVE_D, and installs three files onto it
// until one no longer fits. The host settings are reloaded after each change of the variable so
// that the new mapping takes effect. TearDown undoes the mapping first and unmounts afterwards.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* drive = std::getenv("TESS_DRIVE_C");
    ASSERT_NE(drive, nullptr);
    mountPoint_ = std::string(drive) + "/small";
    std::filesystem::create_directories(mountPoint_);
    if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "this machine does not let the tests mount a tmpfs";
    }
    mounted_ = true;
    setenv("TESS_DRIVE_D", mountPoint_.c_str(), 1);
    platform::ReloadHostSettings();
  }
  void TearDown() override {
    unsetenv("TESS_DRIVE_D");
    platform::ReloadHostSettings();
    // TearDown also runs after a skipped SetUp, where nothing was mounted; the flag keeps umount
    // away from a plain folder.
    if (mounted_) {
      umount(mountPoint_.c_str());
    }
  }

  testing::TestFolder folder_;
  std::string mountPoint_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, CopyStopsAtTheFileThatDoesNotFit) {
  testing::TestStore store;
  testing::RecordingCore core;
  ASSERT_TRUE(core.state.destinations.SetDestination(1, "d:\\", VerifyOnly));
  const PackageDescriptor* descriptor =
      store.Add({{"first.bin", 1, 1000, std::string(40 * 1024, 'a')},
                 {"second.bin", 1, 1000, std::string(40 * 1024, 'b')},
                 {"third.bin", 1, 1000, "c"}});
  core.state.image.UseProductStore(store.Store());
  EXPECT_FALSE(core.state.passes.InstallPackage(descriptor, false));
  EXPECT_STREQ(core.state.failures.FailureText(), "Error writing file d:\\second.bin");
  EXPECT_EQ(testing::ReadDiskFile("d:\\first.bin"), std::string(40 * 1024, 'a'));
  EXPECT_LT(std::filesystem::file_size(mountPoint_ + "/second.bin"), 40u * 1024);
  EXPECT_NE(testing::ModificationTime("d:\\second.bin"), 1000) << "a cut file is not stamped";
  EXPECT_FALSE(testing::Exists("d:\\third.bin"));
  EXPECT_EQ(core.progress.size(), 1u);
}

}  // namespace
}  // namespace tess
