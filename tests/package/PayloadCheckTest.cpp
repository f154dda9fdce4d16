// The digest pass over a package file: whatever the number of workers computing the digests,
// the fault returned is the first in payload order, and the read-error question is asked only
// where reading one payload after another would have asked it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "TestPackage.h"
#include "package/DecodeMemory.h"
#include "package/PayloadCheck.h"
#include "platform/File.h"

namespace tess {
namespace {

using testing::Bytes;

constexpr int kPayloads = 12;  // more than one round of reads with two workers

struct Skipper {
  std::vector<uint32_t> askedAt;  // payload index asked about, in order
  uint32_t next = 0;
  bool answer = true;
};

class PayloadChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kPayloads; ++i) {
      std::vector<testing::TestEntry> records = testing::TextEntries(1 + i % 4);
      records[0].name = "payload" + std::to_string(i) + ".txt";
      const testing::Payload payload = testing::Encode(testing::ContentOf(records));
      descriptors_.push_back(payload.descriptor);
      offsets_.push_back(static_cast<uint32_t>(bytes_.size()));
      bytes_.insert(bytes_.end(), payload.bytes.begin(), payload.bytes.end());
    }
    table_ = {"qvtutor_tess", descriptors_.data(), kPayloads, 0};
  }

  PayloadCheck Check(const Bytes& bytes, unsigned workers, Skipper* skipper) {
    auto out = platform::File::Open(path_.c_str(), platform::OpenMode::WriteBinary);
    EXPECT_TRUE(out && out->Write(bytes.data(), bytes.size()) == bytes.size() && out->Close());
    auto in = platform::File::Open(path_.c_str(), platform::OpenMode::ReadBinary);
    EXPECT_TRUE(in);
    if (!in) {
      return {};
    }
    auto ask = [](void* context) {
      Skipper* s = static_cast<Skipper*>(context);
      s->askedAt.push_back(s->next++);
      return s->answer;
    };
    return CheckPackageFilePayloads(*in, table_, skipper ? +ask : nullptr, skipper, workers);
  }

  testing::TestFolder folder_;
  const std::string path_ = folder_ / "qvtutor_tess.dat";
  Bytes bytes_;
  std::vector<PackageDescriptor> descriptors_;
  std::vector<uint32_t> offsets_;
  PackageFile table_{};
};

TEST_F(PayloadChecks, TheFirstFaultInPayloadOrderWinsWithAnyNumberOfWorkers) {
  struct Case {
    const char* name;
    std::vector<int> flipped;  // payloads with a changed byte
    bool cut;                  // the file ends one byte early (the last payload is unreadable)
    PayloadFault fault;
    int at;  // payload of the fault
  };
  const Case cases[] = {
      {"untouched", {}, false, PayloadFault::None, 0},
      {"first", {0}, false, PayloadFault::Checksum, 0},
      {"two, the earlier wins", {9, 3}, false, PayloadFault::Checksum, 3},
      {"past the first round", {10}, false, PayloadFault::Checksum, 10},
      {"last", {kPayloads - 1}, false, PayloadFault::Checksum, kPayloads - 1},
      {"a damaged payload before a cut end", {5}, true, PayloadFault::Checksum, 5},
      {"cut end alone", {}, true, PayloadFault::Unreadable, kPayloads - 1},
  };
  // Memory for the payloads read: as much as wanted, for every other one (a round ends early),
  // none (each digest is read through a small buffer).
  enum Memory { kPlenty, kEveryOther, kNone };
  for (const Case& c : cases) {
    for (const auto& [workers, memory] :
         {std::pair{1u, kPlenty}, std::pair{2u, kPlenty}, std::pair{8u, kPlenty},
          std::pair{2u, kEveryOther}, std::pair{8u, kNone}}) {
      SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers) + ", memory " +
                   std::to_string(memory));
      std::atomic<int> asked{0};
      const RefuseAllocationsForTesting refuse([&, memory = memory](DecodeAllocation what, size_t) {
        return what == DecodeAllocation::Payload &&
               (memory == kNone || (memory == kEveryOther && ++asked % 2 == 0));
      });
      Bytes bytes = bytes_;
      for (int i : c.flipped) {
        bytes[offsets_[i] + descriptors_[i].payloadSize / 2] ^= 0x10;
      }
      if (c.cut) {
        bytes.pop_back();
      }
      const PayloadCheck check = Check(bytes, workers, nullptr);
      EXPECT_EQ(check.fault, c.fault);
      if (c.fault != PayloadFault::None) {
        EXPECT_EQ(check.offset, offsets_[c.at]);
        EXPECT_EQ(check.size, descriptors_[c.at].payloadSize);
      }
    }
  }
}

// The file ends inside payload 4, so 4 and every payload after it cannot be read: the question
// is asked once per unreadable payload, in order, and never after a damaged payload.
TEST_F(PayloadChecks, TheReadErrorQuestionComesInPayloadOrder) {
  for (unsigned workers : {1u, 2u, 8u}) {
    SCOPED_TRACE(workers);
    Bytes cut(bytes_.begin(), bytes_.begin() + offsets_[4] + descriptors_[4].payloadSize / 2);
    // Without going on: the read error at 4. Going on, every payload after 4 is past the end too.
    Skipper stop;
    stop.answer = false;
    PayloadCheck check = Check(cut, workers, &stop);
    EXPECT_EQ(check.fault, PayloadFault::Unreadable);
    EXPECT_EQ(check.offset, offsets_[4]);
    EXPECT_EQ(stop.askedAt.size(), 1u);

    Skipper goOn;
    check = Check(cut, workers, &goOn);
    EXPECT_EQ(check.fault, PayloadFault::None);
    EXPECT_EQ(goOn.askedAt.size(), static_cast<size_t>(kPayloads - 4));  // 4 to 11

    // A damaged payload before the unreadable one: nobody is asked.
    Bytes early = cut;
    early[offsets_[2] + 1] ^= 0x01;
    Skipper never;
    check = Check(early, workers, &never);
    EXPECT_EQ(check.fault, PayloadFault::Checksum);
    EXPECT_EQ(check.offset, offsets_[2]);
    EXPECT_TRUE(never.askedAt.empty());
  }
}

}  // namespace
}  // namespace tess
