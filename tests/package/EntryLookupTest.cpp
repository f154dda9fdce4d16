/*
 * Loads plain records straight into an image, without digest, cipher or compression, and reads
 * them back by index and by name. The image remembers a cursor between lookups, so the order of
 * calls matters here: tests move the cursor on purpose before a search, a failed lookup or a
 * failed load and then check that the answer does not depend on it wrongly.
 */
#include <gtest/gtest.h>

#include "ImageState.h"
#include "TestPackage.h"

namespace tess {
namespace {

using testing::Bytes;

class EntryLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 10; ++i) {
      // Slot, time, length and fill letter all differ from record to record, so a lookup that
      // lands on a neighbour is noticed. Record 0 has no bytes at all, which covers an empty file.
      records_.push_back({"file" + std::to_string(i) + ".dat", static_cast<uint8_t>(20 + i),
                          1000u + static_cast<uint32_t>(i), std::string(i * 3, char('a' + i))});
    }
    records_.push_back({"Doc\\ReadMe.TXT", 15, 7, "read me"});
    records_.push_back({"qvb.exe", 1, 1699963200, "stamp"});
    const Bytes content = testing::ContentOf(records_);
    ASSERT_TRUE(core_.image.LoadRawContent(content.data(), static_cast<uint32_t>(content.size())));
  }

  void ExpectRecord(int index, const std::optional<EntryView>& entry) {
    // Leaves the helper before an empty result is dereferenced; the calling test itself goes on.
    ASSERT_TRUE(entry) << index;
    const testing::TestEntry& r = records_[index];
    EXPECT_EQ(std::string(entry->name), r.name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->bytes.data()), entry->bytes.size()),
              r.bytes);
    EXPECT_EQ(entry->time, r.time);
    EXPECT_EQ(entry->slot, r.slot);
  }

  std::vector<testing::TestEntry> records_;
  testing::ImageState core_;
};

TEST_F(EntryLookup, WalksForwardBackwardAndOutOfRange) {
  ASSERT_EQ(core_.image.EntryCount(), 12);
  for (int i = 0; i < 12; ++i) {
    ExpectRecord(i, core_.image.GetEntry(i));
  }
  // Moves the cursor past record 5, so that the next lookup has to go backward.
  ASSERT_TRUE(core_.image.GetEntry(7));
  ExpectRecord(5, core_.image.GetEntry(5));
  SCOPED_TRACE("same index again");
  ExpectRecord(5, core_.image.GetEntry(5));

  // 12 equals the number of records and is the first index past the end.
  for (int32_t index : {12, 13, -1, INT32_MIN, kNoCursor}) {
    EXPECT_FALSE(core_.image.GetEntry(index)) << index;
  }
  // Failed lookups leave the cursor where it was: the walk goes on from record 5.
  ExpectRecord(6, core_.image.GetEntry(6));
}

TEST_F(EntryLookup, OptionalOutputsAreNotWritten) {
  const std::optional<EntryView> entry = core_.image.GetEntry(3);
  ASSERT_TRUE(entry);
  EXPECT_EQ(std::string(entry->name), "file3.dat");
  // Record 3 was given 3 * 3 bytes.
  EXPECT_EQ(entry->bytes.size(), 9u);
}

TEST_F(EntryLookup, FindFoldsOnlyAsciiLetters) {
  const std::optional<EntryView> program = core_.image.FindEntry("QVB.EXE");
  ASSERT_TRUE(program);
  // The name comes back as it is stored, not as it was asked for.
  EXPECT_EQ(program->name, "qvb.exe");
  EXPECT_EQ(program->time, 1699963200u);
  const std::optional<EntryView> readMe = core_.image.FindEntry("doc\\readme.txt");
  ASSERT_TRUE(readMe);
  EXPECT_EQ(readMe->name, "Doc\\ReadMe.TXT");
  EXPECT_FALSE(core_.image.FindEntry("readme.txt")) << "the whole name counts";
  EXPECT_FALSE(core_.image.FindEntry("qvb.ex"));
  EXPECT_FALSE(core_.image.FindEntry("qvb.exe "));
  // After a search the forward walk still works from any index.
  const std::optional<EntryView> first = core_.image.GetEntry(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "file0.dat");
}

TEST(EntryLookupFolding, NonAsciiLettersAreNotFolded) {
  // Code page 437: 0x82 is e-acute, 0x90 E-acute; '[' and '{' differ by the case bit too.
  const Bytes content = testing::ContentOf({{"caf\x82.txt", "x"}, {"a[1]", "y"}});
  testing::ImageState core;
  ASSERT_TRUE(core.image.LoadRawContent(content.data(), static_cast<uint32_t>(content.size())));
  EXPECT_TRUE(core.image.FindEntry("CAF\x82.TXT"));
  // A case mapping that knows the code page would take these two for the same letter.
  EXPECT_FALSE(core.image.FindEntry("caf\x90.txt"));
  // '[' is 0x5B and '{' is 0x7B: folding by setting bit 0x20 without a check for letters would
  // match them.
  EXPECT_FALSE(core.image.FindEntry("a{1}"));
  EXPECT_TRUE(core.image.FindEntry("A[1]"));
}

TEST(EntryLookupFolding, FirstMatchInIndexOrder) {
  const Bytes content = testing::ContentOf({{"x.txt", "first"}, {"X.TXT", "second"}});
  testing::ImageState core;
  ASSERT_TRUE(core.image.LoadRawContent(content.data(), static_cast<uint32_t>(content.size())));
  // Puts the cursor on the second record; a search that began there would return "X.TXT" instead.
  ASSERT_TRUE(core.image.GetEntry(1));
  const std::optional<EntryView> found = core.image.FindEntry("X.txt");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "x.txt");
}

TEST(EntryLookupFolding, NothingIsFoundWithoutAValidPackage) {
  testing::ImageState core;
  EXPECT_FALSE(core.image.GetEntry(0));
  EXPECT_FALSE(core.image.FindEntry("a"));
  const Bytes bad(20, 0xFF);
  EXPECT_FALSE(core.image.LoadRawContent(bad.data(), static_cast<uint32_t>(bad.size())));
  EXPECT_FALSE(core.image.GetEntry(0));
  // A load that fails after a good one drops the good one's records and cursor.
  const Bytes good = testing::ContentOf({{"a", "1"}});
  ASSERT_TRUE(core.image.LoadRawContent(good.data(), static_cast<uint32_t>(good.size())));
  // Sets the cursor on record 0, so that one surviving the failed load would still answer for
  // index 0.
  ASSERT_TRUE(core.image.GetEntry(0));
  EXPECT_FALSE(core.image.LoadRawContent(bad.data(), static_cast<uint32_t>(bad.size())));
  EXPECT_FALSE(core.image.GetEntry(0));
  EXPECT_FALSE(core.image.FindEntry("a"));
  EXPECT_EQ(core.image.EntryCount(), 0);
}

}  // namespace
}  // namespace tess
