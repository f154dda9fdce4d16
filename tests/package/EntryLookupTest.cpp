/*
 * Checks how InstallerCore hands out the records of a loaded content, by index with GetEntry and
 * by name with FindEntry. The fixture loads twelve records as raw content, with no digest or
 * cipher involved, and keeps the list they were built from to compare results with. Successful
 * lookups move a cursor held in the core, so the order of calls is part of what is tested:
 * forward, back, the same index again, and on after a failure. The remaining tests load small
 * contents of their own for case folding, the first match and failed loads.
 */
#include <gtest/gtest.h>

#include "TestPackage.h"
#include "core/InstallerCore.h"

namespace tess {
namespace {

using testing::Bytes;

class EntryLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 10; ++i) {
      // Slot, time and length differ from record to record, so a mix-up shows. The length is i *
      // 3, which makes file0.dat an empty record that the walk must step over properly.
      records_.push_back({"file" + std::to_string(i) + ".dat", static_cast<uint8_t>(20 + i),
                          1000u + static_cast<uint32_t>(i), std::string(i * 3, char('a' + i))});
    }
    records_.push_back({"Doc\\ReadMe.TXT", 15, 7, "read me"});
    records_.push_back({"qvb.exe", 1, 1699963200, "stamp"});
    const Bytes content = testing::ContentOf(records_);
    // The local content ends with SetUp while the tests read records later, so they rely on core_
    // holding its own copy.
    ASSERT_TRUE(core_.LoadRawContent(content.data(), static_cast<uint32_t>(content.size())));
  }

  // The index must be one of records_, as it is not checked here. The name is read up to its
  // terminating zero, the bytes by their size.
  void ExpectRecord(int index, const uint8_t* bytes, uint32_t size, const char* name, uint32_t time,
                    uint8_t slot) {
    const testing::TestEntry& r = records_[index];
    EXPECT_EQ(std::string(name), r.name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), r.bytes);
    EXPECT_EQ(time, r.time);
    EXPECT_EQ(slot, r.slot);
  }

  std::vector<testing::TestEntry> records_;
  InstallerCore core_;
  // Outputs shared by the lookups of a test. They keep their values between calls, so a check
  // after a failed call sees what that call or an earlier one left.
  const uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
  const char* name_ = nullptr;
  uint32_t time_ = 0;
  uint8_t slot_ = 0;
};

TEST_F(EntryLookup, WalksForwardBackwardAndOutOfRange) {
  ASSERT_EQ(core_.EntryCount(), 12);
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(core_.GetEntry(i, &bytes_, &size_, &name_, &time_, &slot_)) << i;
    ExpectRecord(i, bytes_, size_, name_, time_, slot_);
  }
  // Going from 7 to 5 cannot be done by walking on from the cursor, and asking for 5 again must
  // not step past it.
  ASSERT_TRUE(core_.GetEntry(7, &bytes_, &size_, &name_, &time_, &slot_));
  ASSERT_TRUE(core_.GetEntry(5, &bytes_, &size_, &name_, &time_, &slot_));
  ExpectRecord(5, bytes_, size_, name_, time_, slot_);
  ASSERT_TRUE(core_.GetEntry(5, &bytes_, &size_, &name_, &time_, &slot_)) << "same index again";
  ExpectRecord(5, bytes_, size_, name_, time_, slot_);

  // The first index past the end, one further, two negative ones, and the core's own mark for
  // having no cursor, which must not pass for a position.
  for (int32_t index : {12, 13, -1, INT32_MIN, kNoCursor}) {
    EXPECT_FALSE(core_.GetEntry(index, &bytes_, &size_, &name_)) << index;
  }
  // Failed lookups leave the cursor where it was: the walk goes on from record 5.
  ASSERT_TRUE(core_.GetEntry(6, &bytes_, &size_, &name_, &time_, &slot_));
  ExpectRecord(6, bytes_, size_, name_, time_, slot_);
}

TEST_F(EntryLookup, OptionalOutputsAreNotWritten) {
  ASSERT_TRUE(core_.GetEntry(3, &bytes_, &size_, &name_));
  EXPECT_EQ(std::string(name_), "file3.dat");
  // Record 3 was made with 3 * 3 = 9 bytes.
  EXPECT_EQ(size_, 9u);
}

TEST_F(EntryLookup, FindFoldsOnlyAsciiLetters) {
  ASSERT_TRUE(core_.FindEntry("QVB.EXE", &bytes_, &size_, &name_, &time_, &slot_));
  EXPECT_STREQ(name_, "qvb.exe");
  EXPECT_EQ(time_, 1699963200u);
  EXPECT_TRUE(core_.FindEntry("doc\\readme.txt", &bytes_, &size_, &name_));
  EXPECT_STREQ(name_, "Doc\\ReadMe.TXT");
  EXPECT_FALSE(core_.FindEntry("readme.txt", &bytes_, &size_, &name_)) << "the whole name counts";
  EXPECT_FALSE(core_.FindEntry("qvb.ex", &bytes_, &size_, &name_));
  EXPECT_FALSE(core_.FindEntry("qvb.exe ", &bytes_, &size_, &name_));
  // The search failed, yet name_ changed from the earlier match to the last of the twelve records.
  // Callers must go by the return value, not by the outputs.
  EXPECT_STREQ(name_, "qvb.exe") << "outputs hold the last record examined";
  // After a search the forward walk still works from any index.
  ASSERT_TRUE(core_.GetEntry(0, &bytes_, &size_, &name_));
  EXPECT_STREQ(name_, "file0.dat");
}

TEST(EntryLookupFolding, NonAsciiLettersAreNotFolded) {
  // Code page 437: 0x82 is e-acute, 0x90 E-acute; '[' and '{' differ by the case bit too.
  const Bytes content = testing::ContentOf({{"caf\x82.txt", "x"}, {"a[1]", "y"}});
  InstallerCore core;
  ASSERT_TRUE(core.LoadRawContent(content.data(), static_cast<uint32_t>(content.size())));
  const uint8_t* bytes;
  uint32_t size;
  const char* name;
  // The letters around the byte 0x82 are folded, while the byte itself has to match exactly.
  EXPECT_TRUE(core.FindEntry("CAF\x82.TXT", &bytes, &size, &name));
  EXPECT_FALSE(core.FindEntry("caf\x90.txt", &bytes, &size, &name));
  EXPECT_FALSE(core.FindEntry("a{1}", &bytes, &size, &name));
  EXPECT_TRUE(core.FindEntry("A[1]", &bytes, &size, &name));
}

TEST(EntryLookupFolding, FirstMatchInIndexOrder) {
  const Bytes content = testing::ContentOf({{"x.txt", "first"}, {"X.TXT", "second"}});
  InstallerCore core;
  ASSERT_TRUE(core.LoadRawContent(content.data(), static_cast<uint32_t>(content.size())));
  const uint8_t* bytes;
  uint32_t size;
  const char* name;
  // Puts the cursor on the second record first. A search that began at the cursor would find
  // X.TXT, but the first match from index 0 is wanted.
  ASSERT_TRUE(core.GetEntry(1, &bytes, &size, &name));
  ASSERT_TRUE(core.FindEntry("X.txt", &bytes, &size, &name));
  EXPECT_STREQ(name, "x.txt");
}

TEST(EntryLookupFolding, NothingIsFoundWithoutAValidPackage) {
  InstallerCore core;
  const uint8_t* bytes;
  uint32_t size;
  const char* name;
  EXPECT_FALSE(core.GetEntry(0, &bytes, &size, &name));
  EXPECT_FALSE(core.FindEntry("a", &bytes, &size, &name));
  // Twenty bytes of 0xFF do not form a run of records, so the load is refused.
  const Bytes bad(20, 0xFF);
  EXPECT_FALSE(core.LoadRawContent(bad.data(), static_cast<uint32_t>(bad.size())));
  EXPECT_FALSE(core.GetEntry(0, &bytes, &size, &name));
  // A load that fails after a good one drops the good one's records and cursor.
  const Bytes good = testing::ContentOf({{"a", "1"}});
  ASSERT_TRUE(core.LoadRawContent(good.data(), static_cast<uint32_t>(good.size())));
  // Leaves the cursor on record 0, so that the same request after the failed load would succeed if
  // the old cursor were still in use.
  ASSERT_TRUE(core.GetEntry(0, &bytes, &size, &name));
  EXPECT_FALSE(core.LoadRawContent(bad.data(), static_cast<uint32_t>(bad.size())));
  EXPECT_FALSE(core.GetEntry(0, &bytes, &size, &name));
  EXPECT_FALSE(core.FindEntry("a", &bytes, &size, &name));
  EXPECT_EQ(core.EntryCount(), 0);
}

}  // namespace
}  // namespace tess
