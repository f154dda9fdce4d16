// Payloads decoded ahead on worker threads give what decoding them one by one gives, in any
// order they are asked for, within any budget, and a stream's read failure comes back as such.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "TestPackage.h"
#include "package/DecodeAhead.h"
#include "platform/File.h"

namespace tess {
namespace {

using testing::Bytes;
using testing::Payload;

// Good payloads of several sizes, and one damaged at each step of decoding.
struct Case {
  Payload payload;
  DecodeFault fault;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int count : {1, 3, 12, 40}) {
    cases.push_back(
        {testing::Encode(testing::ContentOf(testing::TextEntries(count))), DecodeFault::None});
  }
  Payload checksum = testing::Encode(testing::ContentOf(testing::TextEntries(2)));
  checksum.bytes[9] ^= 1;
  cases.push_back({checksum, DecodeFault::Checksum});
  const Bytes stream = testing::ContentOf(testing::TextEntries(1));
  cases.push_back({testing::Seal(testing::Frame(stream, 0, 0xFFFF), 0), DecodeFault::Decipher});
  cases.push_back({testing::Seal(testing::Frame(Bytes(16, 'x'), 4), 999), DecodeFault::Decompress});
  cases.push_back({testing::Seal(testing::Frame(Bytes(16, 0), 4), 16), DecodeFault::Validate});
  Payload empty;
  cases.push_back({empty, DecodeFault::NoBytes});
  return cases;
}

DecodeAhead::Job JobOf(const Case& c) {
  const PackageDescriptor& d = c.payload.descriptor;
  return {&c,
          c.payload.bytes.data(),
          0,
          static_cast<uint32_t>(c.payload.bytes.size()),
          {d.digest, d.key, d.iv, d.unpackedSize}};
}

// The content as one decode on this thread makes it.
DecodedContent DecodeHere(const Case& c) {
  DecodedContent decoded;
  decoded.content.Assign(c.payload.bytes.data(), static_cast<uint32_t>(c.payload.bytes.size()));
  const PackageDescriptor& d = c.payload.descriptor;
  EXPECT_EQ(DecodePayload({d.digest, d.key, d.iv, d.unpackedSize}, decoded), c.fault);
  return decoded;
}

void ExpectSame(const DecodeAhead::Result& result, const Case& c) {
  EXPECT_FALSE(result.unreadable);
  EXPECT_EQ(result.fault, c.fault);
  if (c.fault != DecodeFault::None) {
    return;
  }
  const DecodedContent expected = DecodeHere(c);
  EXPECT_EQ(result.decoded.entryCount, expected.entryCount);
  ASSERT_EQ(result.decoded.contentLength, expected.contentLength);
  EXPECT_EQ(0, std::memcmp(result.decoded.content.Bytes(), expected.content.Bytes(),
                           expected.contentLength));
}

struct Setting {
  unsigned workers;
  uint64_t budget;
};

class DecodeAheadTest : public ::testing::TestWithParam<Setting> {};

TEST_P(DecodeAheadTest, GivesWhatDecodingHereGivesInOrder) {
  const std::vector<Case> cases = Cases();
  DecodeAhead ahead(GetParam().workers, GetParam().budget);
  std::vector<DecodeAhead::Job> jobs;
  for (const Case& c : cases) {
    jobs.push_back(JobOf(c));
  }
  ahead.Schedule(jobs);
  for (const Case& c : cases) {
    DecodeAhead::Result result;
    ASSERT_TRUE(ahead.Take(&c, result));
    ExpectSame(result, c);
  }
  DecodeAhead::Result none;
  EXPECT_FALSE(ahead.Take(&cases[0], none)) << "each result is handed out once";
}

TEST_P(DecodeAheadTest, ARescheduleKeepsWhatIsListedAgainAndTakesInAnyOrder) {
  const std::vector<Case> cases = Cases();
  DecodeAhead ahead(GetParam().workers, GetParam().budget);
  ahead.Schedule({JobOf(cases[0]), JobOf(cases[1]), JobOf(cases[2])});
  // Asked for out of the scheduled order: the later one is decoded here or by a worker.
  DecodeAhead::Result result;
  ASSERT_TRUE(ahead.Take(&cases[2], result));
  ExpectSame(result, cases[2]);
  ahead.Schedule({JobOf(cases[3]), JobOf(cases[1])});
  EXPECT_FALSE(ahead.Take(&cases[0], result)) << "no longer listed";
  ASSERT_TRUE(ahead.Take(&cases[1], result));
  ExpectSame(result, cases[1]);
  ASSERT_TRUE(ahead.Take(&cases[3], result));
  ExpectSame(result, cases[3]);
}

// Package 0 is loaded at start-up for the build stamp and again by Install: a job to keep is
// handed out as often as it is asked for, sharing its bytes, also after a new schedule.
TEST_P(DecodeAheadTest, AJobToKeepIsHandedOutAgain) {
  const std::vector<Case> cases = Cases();
  DecodeAhead ahead(GetParam().workers, GetParam().budget);
  DecodeAhead::Job kept = JobOf(cases[3]);
  kept.keep = true;
  ahead.Schedule({kept, JobOf(cases[0])});
  DecodeAhead::Result first;
  ASSERT_TRUE(ahead.Take(&cases[3], first));
  ExpectSame(first, cases[3]);
  ahead.Schedule({kept, JobOf(cases[1])});
  DecodeAhead::Result again;
  ASSERT_TRUE(ahead.Take(&cases[3], again));
  ExpectSame(again, cases[3]);
  EXPECT_EQ(again.decoded.content.Bytes(), first.decoded.content.Bytes()) << "decoded once";
  ASSERT_TRUE(ahead.Take(&cases[1], again));
  ExpectSame(again, cases[1]);
}

// Kept only while the newest list says so: once a list without `keep` takes it, it is gone.
TEST_P(DecodeAheadTest, AJobNoLongerToKeepIsLetGoWhenTaken) {
  const std::vector<Case> cases = Cases();
  DecodeAhead ahead(GetParam().workers, GetParam().budget);
  DecodeAhead::Job kept = JobOf(cases[3]);
  kept.keep = true;
  ahead.Schedule({kept});
  DecodeAhead::Result first;
  ASSERT_TRUE(ahead.Take(&cases[3], first));
  ahead.Schedule({JobOf(cases[3]), JobOf(cases[0])});
  DecodeAhead::Result again;
  ASSERT_TRUE(ahead.Take(&cases[3], again));
  ExpectSame(again, cases[3]);
  EXPECT_FALSE(ahead.Scheduled(&cases[3])) << "still held after the take that let it go";
  ASSERT_TRUE(ahead.Take(&cases[0], again));
  ExpectSame(again, cases[0]);
}

TEST_P(DecodeAheadTest, DroppedWhileDecodingIsSafe) {
  const std::vector<Case> cases = Cases();
  for (int round = 0; round < 20; ++round) {
    DecodeAhead ahead(GetParam().workers, GetParam().budget);
    std::vector<DecodeAhead::Job> jobs;
    for (const Case& c : cases) {
      jobs.push_back(JobOf(c));
    }
    ahead.Schedule(jobs);
    if (round % 2 == 0) {
      ahead.Schedule({});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, DecodeAheadTest,
                         ::testing::Values(Setting{1, kDecodeAheadBudget},
                                           Setting{8, kDecodeAheadBudget},
                                           // Every payload over the budget: one at a time.
                                           Setting{8, 1}));

// Reads from a package file go through the look-ahead's stream, one at a time; one that ends
// early is reported as unreadable, the payloads before it decoded.
TEST(DecodeAheadStream, ReadsPayloadsBackToBackAndReportsAShortOne) {
  const std::vector<Case> all = Cases();
  const std::vector<Case> cases(all.begin(), all.begin() + 4);
  Bytes file;
  std::vector<DecodeAhead::Job> jobs;
  for (const Case& c : cases) {
    DecodeAhead::Job job = JobOf(c);
    job.bytes = nullptr;
    job.offset = static_cast<uint32_t>(file.size());
    file.insert(file.end(), c.payload.bytes.begin(), c.payload.bytes.end());
    jobs.push_back(job);
  }
  file.pop_back();
  testing::TestFolder folder;
  const std::string path = folder / "decode_ahead_stream.dat";
  {
    auto out = platform::File::Open(path.c_str(), platform::OpenMode::WriteBinary);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->Write(file.data(), file.size()), file.size());
    ASSERT_TRUE(out->Close());
  }
  auto stream = platform::File::Open(path.c_str(), platform::OpenMode::ReadBinary);
  ASSERT_TRUE(stream);
  {
    DecodeAhead ahead(4, kDecodeAheadBudget, stream.get());
    ahead.Schedule(jobs);
    for (size_t i = 0; i < cases.size(); ++i) {
      DecodeAhead::Result result;
      ASSERT_TRUE(ahead.Take(&cases[i], result));
      if (i + 1 < cases.size()) {
        ExpectSame(result, cases[i]);
      } else {
        EXPECT_TRUE(result.unreadable);
      }
    }
  }
  stream->Close();
}

// One look-ahead serves an action's built-in packages and several package files, each job
// naming its stream; a file given up on is forgotten (its jobs dropped, those being read or
// decoded waited for), so that it can be closed while the others go on.
TEST(DecodeAheadStream, JobsOfSeveralStreamsAndOneForgotten) {
  const std::vector<Case> all = Cases();
  const std::vector<Case> cases(all.begin(), all.begin() + 4);
  std::vector<std::unique_ptr<platform::File>> streams;
  std::vector<std::string> paths;
  std::vector<DecodeAhead::Job> jobs;
  for (int f = 0; f < 2; ++f) {
    Bytes file;
    paths.push_back("c:\\decode_ahead_stream" + std::to_string(f) + ".dat");
    for (const Case& c : cases) {
      file.insert(file.end(), c.payload.bytes.begin(), c.payload.bytes.end());
    }
    auto out = platform::File::Open(paths.back().c_str(), platform::OpenMode::WriteBinary);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->Write(file.data(), file.size()), file.size());
    ASSERT_TRUE(out->Close());
    streams.push_back(platform::File::Open(paths.back().c_str(), platform::OpenMode::ReadBinary));
    ASSERT_TRUE(streams.back());
  }
  // Ids: the cases for stream 0, their descriptors for stream 1.
  for (int f = 0; f < 2; ++f) {
    uint32_t offset = 0;
    for (const Case& c : cases) {
      DecodeAhead::Job job = JobOf(c);
      job.id = f == 0 ? static_cast<const void*>(&c) : &c.payload.descriptor;
      job.bytes = nullptr;
      job.offset = offset;
      job.stream = streams[f].get();
      offset += job.size;
      jobs.push_back(job);
    }
  }
  for (int round = 0; round < 10; ++round) {
    DecodeAhead ahead(4, kDecodeAheadBudget);
    ahead.Schedule(jobs);
    DecodeAhead::Result result;
    ASSERT_TRUE(ahead.Take(&cases[0], result));
    ExpectSame(result, cases[0]);
    ahead.Forget(streams[0].get());
    EXPECT_FALSE(ahead.Scheduled(&cases[1]));
    EXPECT_FALSE(ahead.Take(&cases[1], result));
    for (const Case& c : cases) {
      ASSERT_TRUE(ahead.Scheduled(&c.payload.descriptor));
      ASSERT_TRUE(ahead.Take(&c.payload.descriptor, result));
      ExpectSame(result, c);
      EXPECT_FALSE(ahead.Scheduled(&c.payload.descriptor));
    }
  }
  for (int f = 0; f < 2; ++f) {
    streams[f]->Close();
    platform::RemoveFile(paths[f].c_str());
  }
}

TEST(DecodeWorkers, TessThreadsOrTheCores) {
  struct Case {
    const char* value;
    unsigned cores;
    unsigned expected;
  };
  for (const Case& c :
       {Case{nullptr, 16, 16}, Case{"1", 16, 1}, Case{"8", 2, 8}, Case{"0", 4, 4}, Case{"", 4, 4},
        Case{"-3", 4, 4}, Case{"8x", 4, 4}, Case{"100000", 4, 256}, Case{nullptr, 0, 1}}) {
    EXPECT_EQ(WorkerCountFrom(c.value, c.cores), c.expected)
        << (c.value != nullptr ? c.value : "(unset)") << " on " << c.cores;
  }
}

}  // namespace
}  // namespace tess
