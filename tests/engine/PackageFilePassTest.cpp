// Package files beside the program: every payload loaded in turn and copied and/or compared.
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
using testing::TestPackageFile;

// Builds one package file of three payloads in memory, writes its bytes to the pkg folder whole,
// shortened, lengthened or damaged, and runs the install and verify passes of the core over it.
// The table handed to a pass is taken from file_, so it describes the undamaged payloads whatever
// WriteDat put on disk. WriteDat therefore has to run before the pass, except where the file is
// meant to be missing. Results are read back from the doc folder, from the failure text and from
// the counters and calls kept in core_. The payloads hold two, one and two files in that order,
// and the expected counts follow from this.
const std::vector<std::vector<TestEntry>> kPayloads = {
    {{"intro.htm", 1, 1000, std::string(500, 'i')}, {"logo.gif", 1, 1001, "GIF89a"}},
    {{"chapter\\one.htm", 1, 1002, std::string(2000, '1')}},
    {{"chapter\\two.htm", 1, 1003, std::string(3000, '2')}, {"last.txt", 1, 1004, "end"}},
};

class PackageFilePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakeDirectory((folder_ / "pkg").c_str()));
    ASSERT_TRUE(platform::MakeDirectory((folder_ / "doc").c_str()));
    file_ = testing::MakePackageFile("qvtutor_tess", kPayloads);
    ASSERT_EQ(file_.descriptors.size(), kPayloads.size());
    core_.state.packageFiles.SetPackageDirectory((folder_ / "pkg\\").c_str());
    ASSERT_TRUE(core_.state.destinations.SetDestination(1, (folder_ / "doc").c_str(), VerifyOnly));
  }
  void WriteDat(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(testing::WriteDiskFile(folder_ / "pkg\\qvtutor_tess.dat",
                                       std::string(bytes.begin(), bytes.end())));
  }
  uint32_t OffsetOf(size_t payload) const {
    uint32_t offset = 0;
    for (size_t i = 0; i < payload; ++i) {
      offset += file_.descriptors[i].payloadSize;
    }
    return offset;
  }

  TestFolder folder_;
  TestPackageFile file_;
  RecordingCore core_;
};

TEST_F(PackageFilePassTest, InstallsEveryPayloadThenVerifiesIt) {
  WriteDat(file_.bytes);
  const PackageFile table = file_.Table();
  core_.state.progress.SetProgressTotal(table.unpackedTotal);
  ASSERT_TRUE(core_.state.passes.ProcessPackageFile(table, true, false, false, false))
      << core_.state.failures.FailureText();
  EXPECT_EQ(ReadDiskFile(folder_ / "doc\\chapter\\two.htm"), std::string(3000, '2'));
  EXPECT_EQ(ReadDiskFile(folder_ / "doc\\last.txt"), "end");
  EXPECT_EQ(core_.state.progress.BytesDone(), table.unpackedTotal)
      << "the file's total is reached exactly";
  EXPECT_EQ(core_.state.progress.FilesDone(), 5u);

  core_.state.progress.SetProgressTotal(table.unpackedTotal);
  EXPECT_TRUE(core_.state.passes.VerifyPackageFile(table, true))
      << core_.state.failures.FailureText();
  EXPECT_EQ(core_.state.progress.BytesDone(), table.unpackedTotal);
}

TEST_F(PackageFilePassTest, InstallAndVerifyInOnePass) {
  WriteDat(file_.bytes);
  EXPECT_TRUE(core_.state.passes.ProcessPackageFile(file_.Table(), true, false, true, true))
      << core_.state.failures.FailureText();
  EXPECT_EQ(core_.state.progress.FilesDone(), 10u)
      << "each file counted by the copy and by the compare";
}

TEST_F(PackageFilePassTest, ShortFileFailsAtItsLastPayloadAfterTheEarlierOnes) {
  std::vector<uint8_t> bytes = file_.bytes;
  bytes.pop_back();
  WriteDat(bytes);
  EXPECT_FALSE(core_.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
  const std::string text = "Error reading file (pos:" + std::to_string(OffsetOf(2)) +
                           " size:" + std::to_string(file_.descriptors[2].payloadSize) + ")";
  EXPECT_EQ(core_.state.failures.FailureText(), text);
  EXPECT_EQ(core_.readErrors, 1);
  EXPECT_EQ(ReadDiskFile(folder_ / "doc\\chapter\\one.htm"), std::string(2000, '1'));
  EXPECT_FALSE(testing::Exists(folder_ / "doc\\last.txt"));
}

// The suite runs with one decoding worker and with several: a damaged payload in the middle is
// the one failure recorded, the files before it are written, nothing after it, and the progress
// reports are the same calls in the same order.
TEST_F(PackageFilePassTest, ADamagedMiddlePayloadStopsThereWhateverWasDecodedAhead) {
  std::vector<uint8_t> bytes = file_.bytes;
  bytes[OffsetOf(1) + 5] ^= 0x10;
  WriteDat(bytes);
  core_.state.progress.SetProgressTotal(file_.Table().unpackedTotal);
  EXPECT_FALSE(core_.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
  EXPECT_STREQ(core_.state.failures.FailureText(), "Data checksum error");
  EXPECT_STREQ(core_.state.failures.LastMessage(), "Data checksum error");
  EXPECT_TRUE(core_.state.image.LastLoadFailed());
  EXPECT_EQ(core_.state.image.LastPayloadOffset(), OffsetOf(1));
  EXPECT_EQ(ReadDiskFile(folder_ / "doc\\logo.gif"), "GIF89a");
  EXPECT_FALSE(testing::Exists(folder_ / "doc\\chapter\\one.htm"));
  EXPECT_FALSE(testing::Exists(folder_ / "doc\\last.txt"));
  ASSERT_EQ(core_.progress.size(), 2u);
  EXPECT_EQ(core_.progress[1].entryIndex, 1);
  EXPECT_EQ(core_.progress[1].bytesDone,
            testing::StepOf(kPayloads[0][0]) + testing::StepOf(kPayloads[0][1]));
}

TEST_F(PackageFilePassTest, UnreadablePayloadIsSkippedWhenTheHookSaysSo) {
  std::vector<uint8_t> bytes = file_.bytes;
  bytes.pop_back();
  WriteDat(bytes);
  core_.goOnAfterReadError = true;
  EXPECT_TRUE(core_.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
  EXPECT_TRUE(core_.state.failures.HasFailure());
  EXPECT_EQ(core_.state.progress.FilesDone(), 3u);
}

TEST_F(PackageFilePassTest, LongerFileIsProcessedNormally) {
  std::vector<uint8_t> bytes = file_.bytes;
  bytes.insert(bytes.end(), 1000, 0xEE);
  WriteDat(bytes);
  EXPECT_TRUE(core_.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
  EXPECT_FALSE(core_.state.failures.HasFailure());
}

TEST_F(PackageFilePassTest, MissingFileNamesTheBaseName) {
  EXPECT_FALSE(core_.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
  EXPECT_STREQ(core_.state.failures.FailureText(), "File qvtutor_tess couldn't be opened");
  EXPECT_FALSE(core_.state.passes.VerifyPackageFile(file_.Table(), true));
}

// Without install or verify every payload is still decoded, so a damaged one is found.
TEST_F(PackageFilePassTest, DecodingAloneChecksEveryDigest) {
  std::vector<uint8_t> bytes = file_.bytes;
  bytes[OffsetOf(1) + 3] ^= 0x40;
  WriteDat(bytes);
  EXPECT_FALSE(core_.state.passes.ProcessPackageFile(file_.Table(), false, false, false, false));
  EXPECT_STREQ(core_.state.failures.FailureText(), "Data checksum error");
  EXPECT_FALSE(testing::Exists(folder_ / "doc\\intro.htm"));
  EXPECT_TRUE(core_.progress.empty());
}

TEST_F(PackageFilePassTest, VerifyReportsAChangedFile) {
  WriteDat(file_.bytes);
  ASSERT_TRUE(core_.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "doc\\chapter\\one.htm", std::string(2000, 'X')));
  EXPECT_FALSE(core_.state.passes.VerifyPackageFile(file_.Table(), false));
  EXPECT_EQ(core_.state.failures.FailureText(),
            "File " + folder_ / "doc\\chapter\\one.htm" + " compare error");
}

TEST_F(PackageFilePassTest, KeepExistingReachesTheCopy) {
  WriteDat(file_.bytes);
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "doc\\last.txt", "mine"));
  ASSERT_TRUE(core_.state.passes.ProcessPackageFile(file_.Table(), true, true, false, false));
  EXPECT_EQ(ReadDiskFile(folder_ / "doc\\last.txt"), "mine");
}

}  // namespace
}  // namespace tess
