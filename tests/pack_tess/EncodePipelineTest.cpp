// The packer's pipeline reads the next file only into the room its budget leaves: a content that
// would not fit beside the queued jobs first waits for the oldest to be encoded and taken, and
// the area that job's content used is handed on for the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParallelEncoder.h"

namespace tess::pack {
namespace {

struct RoomCase {
  const char* name;
  size_t queuedContent;  // one job submitted first
  uint64_t nextContent;  // then MakeRoom for this many content bytes
  bool oldestTaken;      // whether its sink ran before MakeRoom returned
};

class EncodePipelineRoomTest : public ::testing::TestWithParam<RoomCase> {};

// Contents and their encoded bytes count twice their size against a 4000-byte budget.
TEST_P(EncodePipelineRoomTest, TakesTheOldestOnlyWhenTheNextContentWouldNotFit) {
  const RoomCase& c = GetParam();
  EncodePipeline pipeline(3, 4000);
  std::vector<std::string> taken;
  EncodeJob job;
  job.content.assign(c.queuedContent, 'x');
  std::string error;
  ASSERT_TRUE(pipeline.Submit(
      std::move(job),
      [&taken](EncodeJob& done, std::string&) {
        taken.push_back(done.ok ? "encoded" : "failed");
        return true;
      },
      error));
  ASSERT_TRUE(pipeline.MakeRoom(c.nextContent, error)) << error;
  EXPECT_EQ(taken,
            c.oldestTaken ? std::vector<std::string>{"encoded"} : std::vector<std::string>{});
  if (c.oldestTaken) {
    // What the taken job's content used is the next job's to fill.
    EXPECT_GE(pipeline.TakeSpareContent().capacity(), c.queuedContent);
  }
  ASSERT_TRUE(pipeline.Drain(error)) << error;
  EXPECT_EQ(taken, std::vector<std::string>{"encoded"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodePipelineRoomTest,
    ::testing::Values(RoomCase{"both_fit", 500, 1000, false},
                      RoomCase{"exactly_the_budget", 1000, 1000, false},
                      RoomCase{"one_byte_over", 1000, 1001, true},
                      RoomCase{"a_large_file_after_a_small_job", 100, 1 << 20, true},
                      RoomCase{"a_small_file_after_a_large_job", 1900, 101, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A pipeline that encodes on the caller's thread holds nothing, so it never waits.
TEST(EncodePipelineRoom, OneWorkerHasRoomForAnything) {
  EncodePipeline pipeline(1, 4000);
  std::string error;
  EXPECT_TRUE(pipeline.MakeRoom(1 << 20, error));
}

}  // namespace
}  // namespace tess::pack
