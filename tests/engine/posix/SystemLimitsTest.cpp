// The installer's package-file pass under the system's limits, with as many decoding workers as it
// may ask for (TESS_THREADS=256, set by the engine_test_system_limits run): an unprivileged user
// allowed few processes (ulimit -u), whose threads the system refuses, installs exactly the
// files; a limit on the address space (ulimit -v) makes threads and memory run out at many
// points as it tightens, and every run ends with the files installed or with "Not enough
// memory", never killed by an abort.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Bzip2Reference.h"
#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "engine/InstallerState.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::TestEntry;

constexpr int kNotEnoughMemory = 3;  // the child's exit code for that failure text
constexpr int kOtherFailure = 4;

uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// AddressSanitizer maps memory of its own for every thread it starts and ends the process when it
// cannot: under a tight address space that, not the program, would decide the run.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

enum class Limit { Processes, AddressSpace };

struct PassEnd {
  bool exited = false;  // ended by itself, with an exit code
  int code = -1;
  int signal = 0;
  std::string failure;
};

// The child's pass: an exception escaping it ends the child as it would end the program (no test
// framework above it to catch it).
[[noreturn]] void RunChild(const PackageFile& table, const std::string& packages,
                           const std::string& target, Limit kind, uint64_t value,
                           int out) noexcept {
  rlimit limit{};
  if (kind == Limit::Processes) {
    limit.rlim_cur = limit.rlim_max = value;
    setrlimit(RLIMIT_NPROC, &limit);
    // The limit binds only a user without the right to exceed it.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(kOtherFailure);
    }
  } else {
    limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + value;
    setrlimit(RLIMIT_AS, &limit);
  }
  testing::RecordingCore core;
  core.state.packageFiles.SetPackageDirectory(packages.c_str());
  core.state.destinations.SetDestination(1, target.c_str(), VerifyOnly);
  const bool ok = core.state.passes.ProcessPackageFile(table, true, false, false, false);
  const char* text = core.state.failures.FailureText();
  (void)!write(out, text, std::strlen(text));
  _exit(ok ? 0 : std::strcmp(text, "Not enough memory") == 0 ? kNotEnoughMemory : kOtherFailure);
}

// Runs the pass in a child under the limit: for Processes, as the unprivileged user `nobody`
// allowed `value` processes (threads count); for AddressSpace, `value` bytes of address space
// beyond what the child starts with.
PassEnd ProcessUnderLimit(const PackageFile& table, const std::string& packages,
                          const std::string& target, Limit kind, uint64_t value) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    RunChild(table, packages, target, kind, value, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  PassEnd run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the pass did not end within two minutes";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  char buffer[300];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    run.failure.append(buffer, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  run.exited = WIFEXITED(status);
  run.code = run.exited ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

TEST(SystemLimits, APackageFileInstallsOrSaysNotEnoughMemoryNeverAborts) {
  if (std::getenv("TESS_SYSTEM_LIMITS_RUN") == nullptr) {
    GTEST_SKIP() << "run by engine_test_system_limits, with 256 workers and sanitizer settings "
                    "that let memory run out";
  }
  testing::TestFolder folder;
  std::vector<std::vector<TestEntry>> payloads;
  for (int n = 0; n < 6; ++n) {
    const std::string dir = "d" + std::to_string(n);
    payloads.push_back({{dir + "\\atlas.txt", 1, 1262304000u, testing::WordString(1500000, n + 1)},
                        {dir + "\\note.txt", 1, 1262304001u, std::string(700, 'n')}});
  }
  const testing::TestPackageFile file = testing::MakePackageFile("qvtutor_tess", payloads);
  ASSERT_EQ(file.descriptors.size(), payloads.size());
  ASSERT_TRUE(platform::MakeDirectory((folder / "pkg").c_str()));
  ASSERT_TRUE(testing::WriteDiskFile(folder / "pkg\\qvtutor_tess.dat",
                                     std::string(file.bytes.begin(), file.bytes.end())));
  // The unprivileged user reads the package file and writes the files: the drive is a private
  // temporary folder.
  ASSERT_EQ(chmod(std::getenv("TESS_DRIVE_C"), 0755), 0);
  ASSERT_EQ(chmod(folder.HostPath().c_str(), 0777), 0);
  const uint64_t kMegabyte = 1u << 20;
  struct Case {
    Limit kind;
    uint64_t value;
  };
  // Processes: none to spare, a few, the number of the field report. Address space: from too
  // little for one payload and its content, through a few threads' stacks, to room for the whole
  // look-ahead.
  std::vector<Case> cases = {{Limit::Processes, 1}, {Limit::Processes, 8}, {Limit::Processes, 60}};
  if (!kAddressSanitizer) {
    for (const uint64_t room : {4, 12, 24, 48, 96, 192, 1024}) {
      cases.push_back({Limit::AddressSpace, room * kMegabyte});
    }
  }
  int installed = 0;
  for (const Case& c : cases) {
    const std::string name = c.kind == Limit::Processes
                                 ? "processes" + std::to_string(c.value)
                                 : "megabytes" + std::to_string(c.value / kMegabyte);
    SCOPED_TRACE(name);
    const std::string target = folder / name;
    ASSERT_TRUE(platform::MakeDirectory(target.c_str()));
    ASSERT_EQ(chmod(folder.HostFile(name).c_str(), 0777), 0);
    const PassEnd run = ProcessUnderLimit(file.Table(), folder / "pkg\\", target, c.kind, c.value);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal;
    if (run.code == kNotEnoughMemory && c.kind == Limit::AddressSpace) {
      EXPECT_EQ(run.failure, "Not enough memory");
      continue;
    }
    ASSERT_EQ(run.code, 0) << run.failure;
    ++installed;
    for (int n = 0; n < 6; ++n) {
      const std::string dir = target + "\\d" + std::to_string(n);
      EXPECT_TRUE(testing::ReadDiskFile(dir + "\\atlas.txt") == testing::WordString(1500000, n + 1))
          << n;
      EXPECT_EQ(testing::ReadDiskFile(dir + "\\note.txt"), std::string(700, 'n'));
    }
  }
  EXPECT_GT(installed, 0);
}

}  // namespace
}  // namespace tess
