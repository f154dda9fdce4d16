// The installer state as its parts start out, composed: nothing loaded, no destination table, no
// package directory, and the start time that every written file gets as its access time.
#include "engine/InstallerState.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "platform/File.h"

namespace tess {
namespace {

TEST(InstallerState, ConstructionState) {
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  InstallerState core;
  const auto after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(core.passes.StartTime(), before);
  EXPECT_LE(core.passes.StartTime(), after);
  EXPECT_EQ(core.image.EntryCount(), 0);
  EXPECT_EQ(core.progress.ByteTotal(), 1u);
  EXPECT_EQ(core.progress.BytesDone(), 0u);
  EXPECT_EQ(core.progress.FilesDone(), 0u);
  EXPECT_FALSE(core.destinations.HasDestinationTable());
  EXPECT_STREQ(core.packageFiles.PackageDirectory(), "");
  EXPECT_FALSE(core.failures.HasFailure());
  EXPECT_STREQ(core.failures.LastMessage(), "");
  EXPECT_EQ(core.image.Content().Length(), 0u);
}

// The hooks a state is given are the ones its parts ask: the image asks them whether to go on
// after an unreadable payload, and the passes report every entry to them.
TEST(InstallerState, ItsPartsAskTheHooksItWasGiven) {
  testing::TestFolder folder;
  const std::string path = folder / "short.dat";
  ASSERT_TRUE(testing::WriteDiskFile(path, "four"));
  testing::RecordingCore core;
  std::unique_ptr<platform::File> file =
      platform::File::Open(path.c_str(), platform::OpenMode::ReadBinary);
  ASSERT_TRUE(file);
  const uint8_t none[32] = {};
  EXPECT_FALSE(core.state.image.LoadPackageChunk(file.get(), 0, 64, none, none, none, 64));
  EXPECT_EQ(core.readErrors, 1);
  EXPECT_STREQ(core.state.failures.FailureText(), "Error reading file (pos:0 size:64)");

  const testing::Bytes content = testing::ContentOf({{"a.txt", 1, 1, "x"}});
  ASSERT_TRUE(
      core.state.image.LoadRawContent(content.data(), static_cast<uint32_t>(content.size())));
  ASSERT_TRUE(core.state.destinations.SetDestination(1, folder.Path().c_str(), VerifyOnly));
  EXPECT_TRUE(core.state.passes.CopyAllFiles(false)) << core.state.failures.LastMessage();
  ASSERT_EQ(core.progress.size(), 1u);
  EXPECT_EQ(core.progress[0].filesDone, 1u);
  EXPECT_EQ(core.state.progress.FilesDone(), 1u);
}

}  // namespace
}  // namespace tess
