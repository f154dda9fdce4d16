// Two processes registering the same product folders at the same moment, as two installers
// started together do: each registration must succeed, since the folder exists at the end
// whoever made it.
#include <gtest/gtest.h>
#include <string>

#include "TestFolder.h"
#include "engine/InstallerState.h"
#include "posix/ProcessesTogether.h"

namespace tess {
namespace {

TEST(DestinationsRace, CreateMissingSucceedsWhenAnotherProcessMadeTheFolder) {
  testing::TestFolder folder;
  constexpr int kProcesses = 6;
  constexpr int kRounds = 300;
  const int failures = testing::FailuresOfProcessesTogether(kProcesses, [&] {
    InstallerState core;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
      const std::string path = folder / ("vad" + std::to_string(round));
      failed += core.destinations.SetDestination(1, path.c_str(), CreateMissing) ? 0 : 1;
    }
    return failed;
  });
  EXPECT_EQ(failures, 0) << "\"Error creating directory\" for folders that were there at the end";
}

}  // namespace
}  // namespace tess
