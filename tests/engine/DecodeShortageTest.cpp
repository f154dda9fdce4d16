// An install short of threads or of memory for its decoding: with the threads the system grants
// (down to none) and with workers that find no memory, the built-in packages and a package file
// install exactly as they do otherwise: the same files, progress calls and outcome, in the same
// order. A decode that finds no memory even on the installer's own thread says "Not enough
// memory" and stops there, with the files before it written.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Bzip2Reference.h"
#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "engine/InstallerState.h"
#include "package/DecodeMemory.h"
#include "package/WorkerThreads.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::ReadDiskFile;
using testing::RecordingCore;
using testing::TestEntry;
using testing::TestFolder;

// Runs a complete install, four built-in packages and then a package file of six payloads, first
// with nothing withheld and then under eight kinds of shortage, and expects the same result each
// time. Shortages are imposed by objects that refuse threads or allocations and have to exist
// before the install starts and until it ends. A second test refuses memory to the installer's own
// thread too, where no fallback is left, and expects a failure before any progress is reported.
// Both tests draw their package contents from the one generator below.
std::vector<TestEntry> Entries(const std::string& prefix, int count, size_t big) {
  std::vector<TestEntry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back({prefix + "\\f" + std::to_string(i) + ".txt", 1,
                       1262304000u + static_cast<uint32_t>(i),
                       std::string(50 * (i + 1), static_cast<char>('a' + i % 26))});
  }
  // The large file goes last, after the small ones, and a size of 0 leaves it out: package p1 has
  // six small files, so its atlas is entry 6.
  if (big > 0) {
    entries.push_back({prefix + "\\atlas.txt", 1, 1262304000u, testing::WordString(big, 7)});
  }
  return entries;
}

struct Outcome {
  std::vector<bool> loaded;
  std::string failure;
  std::vector<int32_t> progressIndexes;
  std::vector<uint32_t> progressBytes;
  std::string atlas;
};

// An empty optional withholds nothing, which differs from threadsGranted holding 0, where no
// thread is granted at all.
struct Shortage {
  const char* what;
  std::optional<unsigned> threadsGranted;
  std::optional<DecodeAllocation> refusedOnWorkers;
  // Memory for contents refused to every thread while any worker lives: the workers and what
  // they hold take it all, and only a decode without them finds some.
  bool refusedWhileWorkersLive = false;
};

class DecodeShortage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Packages p0 to p3 get 5 to 8 small files, and p1 alone also gets a file of 1,500,000 bytes,
    // so one decode is far larger than its neighbours.
    for (int n = 0; n < 4; ++n) {
      builtins_.push_back(
          store_.Add(Entries("p" + std::to_string(n), 5 + n, n == 1 ? 1500000 : 0)));
    }
    std::vector<std::vector<TestEntry>> payloads;
    for (int n = 0; n < 6; ++n) {
      payloads.push_back(Entries("d" + std::to_string(n), 3 + n, n == 2 ? 1200000 : 0));
    }
    file_ = testing::MakePackageFile("qvtutor_tess", payloads);
    // Each payload must have its own descriptor, otherwise the installs below would run on an
    // incomplete package file.
    ASSERT_EQ(file_.descriptors.size(), payloads.size());
    ASSERT_TRUE(platform::MakeDirectory((folder_ / "pkg").c_str()));
    ASSERT_TRUE(testing::WriteDiskFile(folder_ / "pkg\\qvtutor_tess.dat",
                                       std::string(file_.bytes.begin(), file_.bytes.end())));
  }

  // As the Install sequence does it: the built-in packages decoded ahead, then the package file.
  Outcome Install(const std::string& name) {
    RecordingCore core;
    core.state.image.UseProductStore(store_.Store());
    core.state.packageFiles.SetPackageDirectory((folder_ / "pkg\\").c_str());
    const std::string target = folder_ / name;
    EXPECT_TRUE(platform::MakeDirectory(target.c_str()));
    EXPECT_TRUE(core.state.destinations.SetDestination(1, target.c_str(), VerifyOnly));
    core.state.image.DecodeAheadOf(builtins_.data(), builtins_.size());
    Outcome outcome;
    for (const PackageDescriptor* descriptor : builtins_) {
      outcome.loaded.push_back(core.state.passes.InstallPackage(descriptor, false));
    }
    // The package file adds one result after the four built-in ones, so loaded has five items.
    outcome.loaded.push_back(
        core.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
    outcome.failure = core.state.failures.FailureText();
    for (const testing::ProgressCall& call : core.progress) {
      outcome.progressIndexes.push_back(call.entryIndex);
      outcome.progressBytes.push_back(call.bytesDone);
    }
    // Reads back the 1,200,000-byte file of payload d2, which comes from the package file; the
    // placeholder text keeps a missing file distinct from an empty one.
    outcome.atlas = ReadDiskFile(folder_ / (name + "\\d2\\atlas.txt")).value_or("(none)");
    return outcome;
  }

  TestFolder folder_;
  testing::TestStore store_;
  std::vector<const PackageDescriptor*> builtins_;
  testing::TestPackageFile file_;
};

TEST_F(DecodeShortage, FewerThreadsOrWorkersWithoutMemoryInstallTheSame) {
  const Outcome plain = Install("plain");
  // The baseline has to be good in itself: if it had failed, a shortage run failing in the same
  // way would compare equal and pass.
  ASSERT_EQ(plain.failure, "");
  ASSERT_EQ(plain.atlas, testing::WordString(1200000, 7));
  const std::vector<Shortage> cases = {
      {"no thread at all", 0u, std::nullopt},
      {"one thread", 1u, std::nullopt},
      {"three threads", 3u, std::nullopt},
      {"no memory for a worker's payload", std::nullopt, DecodeAllocation::Payload},
      {"no memory for a worker's output", std::nullopt, DecodeAllocation::Output},
      {"no decoder state on a worker", std::nullopt, DecodeAllocation::DecoderState},
      {"no piece on a worker", std::nullopt, DecodeAllocation::PieceBytes},
      {"no memory anywhere while workers live", std::nullopt, std::nullopt, true},
  };
  int n = 0;
  for (const Shortage& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop and outside the if, so the refusal lasts through this case's
    // Install and is destroyed before the next case begins.
    std::optional<RefuseThreadsForTesting> threads;
    if (c.threadsGranted) {
      threads.emplace(*c.threadsGranted);
    }
    // Taken here, on the installing thread, because the lambda below may run on a worker, where
    // get_id() gives that worker's id.
    const std::thread::id installer = std::this_thread::get_id();
    std::optional<RefuseAllocationsForTesting> memory;
    if (c.refusedOnWorkers) {
      const DecodeAllocation place = *c.refusedOnWorkers;
      memory.emplace([place, installer](DecodeAllocation what, size_t) {
        return what == place && std::this_thread::get_id() != installer;
      });
    } else if (c.refusedWhileWorkersLive) {
      // The live count is read anew at every request and the installer's thread is refused as
      // well, so an output refused now can be granted once the last worker has ended.
      memory.emplace([](DecodeAllocation what, size_t) {
        return what == DecodeAllocation::Output && LiveWorkerThreads() > 0;
      });
    }
    // Each case writes to its own folder, short0 to short7; in a shared one, an atlas left by an
    // earlier case could hide a missing file.
    const Outcome shortOf = Install("short" + std::to_string(n++));
    EXPECT_EQ(shortOf.loaded, plain.loaded);
    EXPECT_EQ(shortOf.failure, plain.failure);
    EXPECT_EQ(shortOf.progressIndexes, plain.progressIndexes);
    EXPECT_EQ(shortOf.progressBytes, plain.progressBytes);
    // Compared as a bool so that a mismatch does not print two strings of over a million
    // characters.
    EXPECT_TRUE(shortOf.atlas == plain.atlas);
  }
}

TEST_F(DecodeShortage, NoMemoryEvenOnTheInstallersThreadSaysSoAndStopsThere) {
  struct Case {
    const char* what;
    DecodeAllocation place;
  };
  for (const Case& c : {Case{"the output", DecodeAllocation::Output},
                        Case{"the decoder state", DecodeAllocation::DecoderState}}) {
    SCOPED_TRACE(c.what);
    // Unlike the worker cases above, this predicate ignores which thread asks, so decoding again
    // on the installer's thread fails too. It is declared before core and therefore outlives it.
    const RefuseAllocationsForTesting memory(
        [place = c.place](DecodeAllocation what, size_t) { return what == place; });
    RecordingCore core;
    core.state.image.UseProductStore(store_.Store());
    core.state.packageFiles.SetPackageDirectory((folder_ / "pkg\\").c_str());
    const std::string target = folder_ / c.what;
    ASSERT_TRUE(platform::MakeDirectory(target.c_str()));
    ASSERT_TRUE(core.state.destinations.SetDestination(1, target.c_str(), VerifyOnly));
    EXPECT_FALSE(core.state.passes.InstallPackage(builtins_[0], false));
    EXPECT_STREQ(core.state.failures.FailureText(), "Not enough memory");
    EXPECT_TRUE(core.state.image.LastLoadFailed());
    // Without this the text of the built-in package's failure would still be there, and the next
    // text check could pass on it.
    core.state.failures.ClearFailure();
    EXPECT_FALSE(core.state.passes.ProcessPackageFile(file_.Table(), true, false, false, false));
    EXPECT_STREQ(core.state.failures.FailureText(), "Not enough memory");
    EXPECT_EQ(core.state.image.LastPayloadOffset(), 0u);
    // The same core ran both installs, so this covers the built-in package and the package file
    // together.
    EXPECT_TRUE(core.progress.empty()) << "nothing written";
  }
}

}  // namespace
}  // namespace tess
