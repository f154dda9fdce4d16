// Finding again the package entry that installed a file: of the records that write it, the one
// written last, by slot and name ignoring case, with its size and digest.
#include "package/InstalledEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageState.h"
#include "TestPackage.h"
#include "package/Md5.h"

namespace tess {
namespace {

using testing::TestEntry;

class InstalledEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    Add({{"zylrend.ax", 1, 1, "first"}, {"other.dat", 1, 1, "x"}});        // 0
    Add({{"ZYLREND.AX", 2, 1, "in another slot"}});                        // 1
    Add({{"Zylrend.ax", 1, 1, "second"}, {"zylrend.ax", 1, 1, "third"}});  // 2
    Add({{"sub\\zylrend.ax", 1, 1, "in a subfolder"}});                    // 3
    testing::Payload damaged = testing::Encode(testing::ContentOf({{"zylrend.ax", "damaged"}}));
    damaged.descriptor.digest[0] ^= 1;
    descriptors_.push_back(store_.Add(damaged));  // 4
    product_ = *store_.Store();
    for (size_t i = 0; i < descriptors_.size(); ++i) {
      product_.builtin[i] = descriptors_[i];
    }
    core_.image.UseProductStore(&product_);
  }

  void Add(const std::vector<TestEntry>& entries) {
    descriptors_.push_back(store_.Add(entries));
    ASSERT_NE(descriptors_.back(), nullptr);
  }

  // Every case of the table, each search after the one before.
  void ExpectTheLastRecordWritten() {
    struct Case {
      std::vector<int> packages;
      uint8_t slot;
      const char* found;  // the entry's bytes; null: none
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, 1, "third"},  // the last package that has it, its last record
        {{2, 0}, 1, "first"},        // install order, not package number
        {{0, 1, 3}, 1, "first"},     // another slot and a subfolder are other files
        {{0, 1, 2}, 2, "in another slot"},
        {{1, 3}, 1, nullptr},
        {{}, 1, nullptr},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c.packages) + " slot " + std::to_string(c.slot));
      core_.failures.ClearFailure();
      EntryDigest entry;
      const bool found = FindInstalledEntry(core_.image, c.packages, c.slot, "zylrend.AX", entry);
      ASSERT_EQ(found, c.found != nullptr);
      EXPECT_FALSE(core_.failures.HasFailure()) << core_.failures.FailureText();
      if (found) {
        EXPECT_EQ(entry.size, std::strlen(c.found));
        uint8_t md5[16];
        Md5::Digest(c.found, std::strlen(c.found), md5);
        EXPECT_EQ(std::memcmp(entry.md5, md5, sizeof md5), 0);
      }
    }
  }

  testing::TestStore store_;
  std::vector<const PackageDescriptor*> descriptors_;
  ProductStore product_{};
  testing::ImageState core_;
};

TEST_F(InstalledEntry, IsTheLastRecordWrittenToThatFile) {
  ExpectTheLastRecordWritten();
}

// Install loads every product package before the component is looked for: what they noted then
// answers, without decoding them a second time, and answers the same.
TEST_F(InstalledEntry, PackagesLoadedBeforeAnswerFromWhatTheyNoted) {
  core_.image.KeepEntryDigests(1, "zylrend.AX");
  for (int n : {0, 1, 2, 3}) {
    ASSERT_TRUE(core_.image.LoadPackage(descriptors_[n]));
  }
  EntryDigest entry;
  ASSERT_TRUE(
      FindInstalledEntry(core_.image, std::vector<int>{0, 1, 2, 3}, 1, "zylrend.AX", entry));
  EXPECT_EQ(entry.size, std::strlen("third"));
  // Nothing was loaded for it: the image still holds package 3.
  EXPECT_TRUE(core_.image.FindEntry("sub\\zylrend.ax").has_value());
  ExpectTheLastRecordWritten();
  // A package that was never loaded whole noted nothing, and its load still answers.
  EXPECT_FALSE(FindInstalledEntry(core_.image, std::vector<int>{0, 4}, 1, "zylrend.AX", entry));
  EXPECT_STREQ(core_.failures.FailureText(), "Data checksum error");
}

TEST_F(InstalledEntry, APackageThatCannotBeLoadedAnswersNothing) {
  EntryDigest entry;
  EXPECT_FALSE(FindInstalledEntry(core_.image, std::vector<int>{0, 4}, 1, "zylrend.ax", entry));
  EXPECT_STREQ(core_.failures.FailureText(), "Data checksum error");
  EXPECT_FALSE(FindInstalledEntry(core_.image, std::vector<int>{0, 16}, 1, "zylrend.ax", entry));
}

}  // namespace
}  // namespace tess
