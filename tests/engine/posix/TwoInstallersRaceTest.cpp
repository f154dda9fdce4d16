// Two processes registering the same product folders at the same moment, as two installers
// started together do: each registration must succeed, since the folder exists at the end
// whoever made it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestFolder.h"
#include "core/InstallerCore.h"

namespace tess {
namespace {

TEST(DestinationsRace, CreateMissingSucceedsWhenAnotherProcessMadeTheFolder) {
  testing::TestFolder folder;
  constexpr int kProcesses = 6;
  constexpr int kRounds = 300;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(go[1]);
      char start = 0;
      (void)read(go[0], &start, 1);  // all start together, when the pipe closes
      InstallerCore core;
      int failures = 0;
      for (int round = 0; round < kRounds; ++round) {
        const std::string path = folder / ("vad" + std::to_string(round));
        failures += core.SetDestination(1, path.c_str(), CreateMissing) ? 0 : 1;
      }
      _exit(failures > 255 ? 255 : failures);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  int failures = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    failures += WEXITSTATUS(status);
  }
  EXPECT_EQ(failures, 0) << "\"Error creating directory\" for folders that were there at the end";
}

}  // namespace
}  // namespace tess
