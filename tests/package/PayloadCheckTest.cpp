// The digest pass over a package file: whatever the number of workers computing the digests,
// the fault returned is the first in payload order, and the read-error question is asked only
// where reading one payload after another would have asked it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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

// A package file that counts the payloads read from it.
class CountingFile : public platform::File {
 public:
  explicit CountingFile(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
  size_t Read(void* buffer, size_t bytes) override {
    ++reads;
    return file_->Read(buffer, bytes);
  }
  size_t Write(const void* buffer, size_t bytes) override { return file_->Write(buffer, bytes); }
  bool Seek(uint64_t offset) override { return file_->Seek(offset); }
  bool Error() const override { return file_->Error(); }
  bool AtEnd() const override { return file_->AtEnd(); }
  bool ReadLine(char* buffer, size_t size) override { return file_->ReadLine(buffer, size); }
  bool Status(platform::FileStatus& out) override { return file_->Status(out); }
  bool SetTimes(int64_t accessTime, int64_t modificationTime) override {
    return file_->SetTimes(accessTime, modificationTime);
  }
  bool Close() override { return file_->Close(); }

  int reads = 0;

 private:
  std::unique_ptr<platform::File> file_;
};

struct KeepAlives {
  CountingFile* file = nullptr;
  std::vector<int> readsAt;  // payloads read when each keep-alive came
};

// The digest pass is long work: the caller is called back after every payload read, so that the
// window is serviced at least as often as the copy that follows services it (after every file,
// and every payload holds at least one).
TEST_F(PayloadChecks, TheCallerIsCalledBackAfterEveryPayload) {
  auto out = platform::File::Open(path_.c_str(), platform::OpenMode::WriteBinary);
  ASSERT_TRUE(out && out->Write(bytes_.data(), bytes_.size()) == bytes_.size() && out->Close());
  for (unsigned workers : {1u, 2u, 8u}) {
    SCOPED_TRACE(workers);
    CountingFile file(platform::File::Open(path_.c_str(), platform::OpenMode::ReadBinary));
    KeepAlives alives{&file, {}};
    auto keepAlive = [](void* context) {
      KeepAlives* a = static_cast<KeepAlives*>(context);
      a->readsAt.push_back(a->file->reads);
    };
    EXPECT_TRUE(
        CheckPackageFilePayloads(file, table_, nullptr, &alives, workers, +keepAlive).Passed());
    EXPECT_EQ(file.reads, kPayloads);
    ASSERT_FALSE(alives.readsAt.empty());
    int before = 0;
    for (int readsAt : alives.readsAt) {
      EXPECT_LE(readsAt - before, 1) << "more than one payload read between two keep-alives";
      before = readsAt;
    }
    EXPECT_EQ(alives.readsAt.front(), 1);
    EXPECT_EQ(alives.readsAt.back(), kPayloads) << "the last digests were left without one";
  }
}

}  // namespace
}  // namespace tess
