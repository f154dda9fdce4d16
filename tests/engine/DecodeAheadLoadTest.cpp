// Built-in packages decoded ahead on worker threads install exactly as packages decoded when
// they are loaded: the same files, progress calls and failure, in the same order, and a damaged
// package in the middle stops there with its own failure while the later ones stay loadable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "engine/InstallerState.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::ReadDiskFile;
using testing::RecordingCore;
using testing::TestEntry;
using testing::TestFolder;
using testing::TestStore;

// Builds six packages in memory, spoils one payload, and installs the whole set twice: once with
// each package decoded as it is loaded, once with decoding started ahead. The fixture owns the
// descriptors and the altered bytes, while each run gets a new installer state and its own target
// folder, so the runs share input but no output. What a run reports is gathered into one record;
// the test compares the two records field by field and then checks a few absolute values.
constexpr int kPackages = 6;
// Packages 0 to 2 come before the failure, 4 and 5 after it; kDamaged + 1 must stay below
// kPackages because the test indexes it.
constexpr int kDamaged = 3;

struct Outcome {
  std::vector<bool> installed;
  std::vector<std::string> failures;
  std::vector<int32_t> progressIndexes;
  std::vector<uint32_t> progressBytes;
  std::vector<uint32_t> offsets;
};

class DecodeAheadLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 0; n < kPackages; ++n) {
      std::vector<TestEntry> entries;
      for (int i = 0; i < 20 + n; ++i) {
        // Package n holds 20 + n files and file i has 100 * (i + 1) bytes of one letter, so
        // package 5 ends with f24.txt, 2500 bytes of 'f'.
        entries.push_back({"p" + std::to_string(n) + "\\f" + std::to_string(i) + ".txt", 1,
                           1262304000u + static_cast<uint32_t>(i),
                           std::string(100 * (i + 1), static_cast<char>('a' + n))});
      }
      descriptors_.push_back(packages_.Add(entries));
    }
    blob_.assign(packages_.Store()->payloads,
                 packages_.Store()->payloads + packages_.Store()->payloadsSize);
    // One bit changes, in the copy alone; the layout is the same, so the descriptors' payload
    // offsets still fit it.
    blob_[descriptors_[kDamaged]->payload + 17] ^= 0x04;
    store_ = *packages_.Store();
    // store_ now points into blob_, which must not be resized or reassigned while an install can
    // still read it.
    store_.payloads = blob_.data();
  }

  Outcome InstallAll(bool ahead, const std::string& folder) {
    RecordingCore core;
    core.state.image.UseProductStore(&store_);
    EXPECT_TRUE(platform::MakeDirectory(folder.c_str()));
    EXPECT_TRUE(core.state.destinations.SetDestination(1, folder.c_str(), VerifyOnly));
    if (ahead) {
      // As at start-up: the first stays decoded for a second load.
      core.state.image.DecodeAheadOf(descriptors_.data(), descriptors_.size(), 1);
      EXPECT_TRUE(core.state.image.LoadPackage(descriptors_[0]));
      core.state.image.DecodeAheadOf(descriptors_.data(), descriptors_.size(), 1);
    }
    Outcome outcome;
    for (const PackageDescriptor* descriptor : descriptors_) {
      outcome.installed.push_back(core.state.passes.InstallPackage(descriptor, false));
      outcome.failures.push_back(core.state.failures.LastMessage());
      // A package that loaded records 0, so an offset left from an earlier load cannot enter the
      // comparison.
      outcome.offsets.push_back(
          core.state.image.LastLoadFailed() ? core.state.image.LastPayloadOffset() : 0);
    }
    for (const testing::ProgressCall& call : core.progress) {
      outcome.progressIndexes.push_back(call.entryIndex);
      outcome.progressBytes.push_back(call.bytesDone);
    }
    return outcome;
  }

  TestFolder folder_;
  TestStore packages_;
  std::vector<const PackageDescriptor*> descriptors_;
  std::vector<uint8_t> blob_;
  ProductStore store_{};
};

TEST_F(DecodeAheadLoad, InstallsAsDecodingEachWhenLoaded) {
  const Outcome here = InstallAll(false, folder_ / "here");
  const Outcome ahead = InstallAll(true, folder_ / "ahead");
  EXPECT_EQ(ahead.installed, here.installed);
  EXPECT_EQ(ahead.failures, here.failures);
  EXPECT_EQ(ahead.progressIndexes, here.progressIndexes);
  EXPECT_EQ(ahead.progressBytes, here.progressBytes);
  EXPECT_EQ(ahead.offsets, here.offsets);
  ASSERT_EQ(here.installed.size(), static_cast<size_t>(kPackages));
  EXPECT_FALSE(here.installed[kDamaged]);
  EXPECT_EQ(here.failures[kDamaged], "Data checksum error");
  EXPECT_EQ(here.offsets[kDamaged], descriptors_[kDamaged]->payload);
  EXPECT_TRUE(here.installed[kDamaged + 1]);
  EXPECT_EQ(ReadDiskFile(folder_ / "ahead\\p5\\f24.txt"), std::string(2500, 'f'));
  EXPECT_EQ(ReadDiskFile(folder_ / "ahead\\p0\\f0.txt"), std::string(100, 'a'));
}

}  // namespace
}  // namespace tess
