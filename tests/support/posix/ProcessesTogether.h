// Races between processes, as between installers started together: `processes` children are
// forked, all released at the same moment, and each runs `work`, which returns how many of its
// calls failed. The total comes back; a child that cannot report counts as failed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace tess::testing {

template <typename Work>
int FailuresOfProcessesTogether(int processes, Work work) {
  int go[2];
  if (pipe(go) != 0) {
    ADD_FAILURE() << "no pipe";
    return processes;
  }
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    const pid_t child = fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      break;
    }
    if (child == 0) {
      close(go[1]);
      char start = 0;
      (void)read(go[0], &start, 1);  // all start together, when the pipe closes
      const int failures = work();
      _exit(failures > 255 ? 255 : failures);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  int failures = processes - static_cast<int>(children.size());
  for (const pid_t child : children) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      ADD_FAILURE() << "a racing process did not end normally";
      ++failures;
      continue;
    }
    failures += WEXITSTATUS(status);
  }
  return failures;
}

}  // namespace tess::testing
