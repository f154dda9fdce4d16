// The build stamp's record read from the first records of package 0 while the rest of it is still
// being decoded: only once the payload's digest matched, only from records that pass the
// content's rules, and the whole load answers for anything the first records cannot tell.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Bzip2Reference.h"
#include "ImageState.h"
#include "TestPackage.h"
#include "package/DecodeAhead.h"
#include "package/DecodeMemory.h"
#include "package/PackageImage.h"
#include "package/PayloadDecode.h"

namespace tess {
namespace {

using testing::Bytes;
using testing::TestEntry;

TEST(FirstRecordPeek, FindsTheRecordAmongWholeValidRecordsOnly) {
  const Bytes content = testing::ContentOf({{"a.txt", 1, 100, "first"},
                                            {"QVB.exe", 1, 200, "the stamp's"},
                                            {"qvb.exe", 1, 300, "a later one"}});
  const size_t second = 4 + 4 + 1 + 6 + std::string("first").size();  // where record 2 begins
  struct Case {
    const char* what;
    Bytes bytes;
    size_t length;
    PrefixSearch expected;
    uint32_t time;
  };
  Bytes badName = content;
  badName[second + 9] = '\\';  // "\VB.exe": not relative
  Bytes shortRecord = content;
  shortRecord[0] = 3;  // shorter than a record's header
  const std::vector<Case> cases = {
      {"all of it", content, content.size(), PrefixSearch::Found, 200},
      {"up to the record's end", content, second + 9 + 8 + 11, PrefixSearch::Found, 200},
      {"the record cut short", content, second + 9 + 8 + 10, PrefixSearch::NeedMore, 0},
      {"the first record cut short", content, 12, PrefixSearch::NeedMore, 0},
      {"nothing yet", content, 0, PrefixSearch::NeedMore, 0},
      {"a name the content may not hold", badName, content.size(), PrefixSearch::Invalid, 0},
      {"a record shorter than its header", shortRecord, content.size(), PrefixSearch::Invalid, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t time = 0;
    EXPECT_EQ(FindInRecordPrefix(c.bytes.data(), c.length, "qvb.EXE", time), c.expected);
    if (c.expected == PrefixSearch::Found) {
      EXPECT_EQ(time, c.time);
    }
  }
  uint32_t time = 0;
  EXPECT_EQ(FindInRecordPrefix(content.data(), content.size(), "none.exe", time),
            PrefixSearch::NeedMore);
}

// Package 0 of many bzip2 blocks, the stamp's record first. Its decode is held back (every
// piece after the first few waits) until the peek has answered: the answer cannot come from the
// finished content.
class PeekWhileDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DecodeWorkerCount() < 2) {
      GTEST_SKIP() << "no look-ahead with one worker";
    }
    std::vector<TestEntry> entries = {{"qvb.exe", 1, 1234567890, "stamp"}};
    for (int i = 0; i < 6; ++i) {
      const Bytes text = testing::WordText(900000, static_cast<uint32_t>(i));
      entries.push_back(
          {"data" + std::to_string(i) + ".txt", 1, 1, std::string(text.begin(), text.end())});
    }
    package0_ = store_.Add(entries);
    ASSERT_NE(package0_, nullptr);
  }

  // Starts package 0's decode with every piece after the first two held back until the peek
  // has answered, and peeks. The hold lasts until the decode ends (Finish).
  bool Peek(uint32_t& time) {
    core_.image.UseProductStore(store_.Store());
    holdBack_.emplace([this](DecodeAllocation what, size_t) {
      if (what == DecodeAllocation::PieceBytes && ++pieces_ > 2) {
        while (!peeked_.load()) {
          std::this_thread::yield();
        }
      }
      return false;
    });
    const PackageDescriptor* list[] = {package0_};
    core_.image.DecodeAheadOf(list, 1, 1);
    const bool found = core_.image.PeekFirstRecordTime(package0_, "QVB.EXE", time);
    intact_ = core_.image.PeekPayloadIntact(package0_);
    peeked_ = true;
    return found;
  }

  // The whole load, after which no decode asks the hold any more.
  bool Finish() {
    const bool loaded = core_.image.LoadPackage(package0_);
    core_.image.DropLookAhead();
    holdBack_.reset();
    return loaded;
  }

  bool intact_ = false;
  std::atomic<bool> peeked_{false};
  std::atomic<unsigned> pieces_{0};
  std::optional<RefuseAllocationsForTesting> holdBack_;
  testing::TestStore store_;
  const PackageDescriptor* package0_ = nullptr;
  testing::ImageState core_;
};

TEST_F(PeekWhileDecoding, TheFirstRecordsAnswerBeforeTheWholeIsDecoded) {
  uint32_t time = 0;
  const bool peeked = Peek(time);
  ASSERT_TRUE(Finish());
  ASSERT_TRUE(peeked);
  EXPECT_EQ(time, 1234567890u);
  EXPECT_TRUE(intact_);
  EXPECT_GT(pieces_.load(), 2u) << "the hold held nothing back";
  const std::optional<EntryView> entry = core_.image.FindEntry("qvb.exe");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->time, 1234567890u);
}

TEST_F(PeekWhileDecoding, ADamagedPayloadShowsNothingAndItsLoadFails) {
  // One byte of the payload changed in the store: its digest no longer matches.
  ProductStore damaged = *store_.Store();
  std::vector<uint8_t> blob(damaged.payloads, damaged.payloads + damaged.payloadsSize);
  blob[package0_->payload + 100] ^= 1;
  damaged.payloads = blob.data();
  core_.image.UseProductStore(&damaged);
  const PackageDescriptor* list[] = {package0_};
  core_.image.DecodeAheadOf(list, 1, 1);
  uint32_t time = 0;
  EXPECT_FALSE(core_.image.PeekFirstRecordTime(package0_, "qvb.exe", time));
  EXPECT_FALSE(core_.image.PeekPayloadIntact(package0_));
  EXPECT_FALSE(core_.image.LoadPackage(package0_));
  EXPECT_STREQ(core_.failures.FailureText(), "Data checksum error");
}

}  // namespace
}  // namespace tess
