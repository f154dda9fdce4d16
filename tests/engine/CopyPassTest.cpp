// The copy pass over real packages: destinations, subdirectories, progress and every failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "engine/InstallerState.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::ModificationTime;
using testing::ReadDiskFile;
using testing::RecordingCore;
using testing::StepOf;
using testing::TestEntry;
using testing::TestFolder;
using testing::TestStore;

// Copies small packages into temporary folders and checks the files, their times, the progress
// calls and the text of each failure. A package is added to the store, the store is handed to the
// core, and the pass then writes each entry below the folder registered for its slot. A recording
// core keeps the hook calls and can be told to abort or to go on after a write error. The later
// tests copy a single named file instead, which needs the package loaded first and leaves an old
// file intact when the copy fails. Write faults are switched on through the platform layer and
// apply to the whole process, so a test must clear them before it does anything else.
class CopyPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakeDirectory((folder_ / "one").c_str()));
    ASSERT_TRUE(platform::MakeDirectory((folder_ / "two").c_str()));
    ASSERT_TRUE(core_.state.destinations.SetDestination(1, (folder_ / "one").c_str(), VerifyOnly));
    ASSERT_TRUE(core_.state.destinations.SetDestination(2, (folder_ / "two").c_str(), VerifyOnly));
  }
  // Installs the entries as one built-in package.
  bool Install(const std::vector<TestEntry>& entries, bool keepExisting = false) {
    // Each call adds a further package, so a test can install several in a row on the same core,
    // with the job's totals running on.
    const PackageDescriptor* descriptor = store_.Add(entries);
    core_.state.image.UseProductStore(store_.Store());
    return core_.state.passes.InstallPackage(descriptor, keepExisting);
  }

  TestFolder folder_;
  TestStore store_;
  RecordingCore core_;
};

TEST_F(CopyPassTest, WritesEveryEntryToItsSlotWithItsTime) {
  const std::vector<TestEntry> entries = {
      {"qvb.exe", 1, 1262304000, "program"},
      {"b.cnf", 2, 1300000000, "config"},
      {"empty.txt", 2, 1200000000, ""},
  };
  ASSERT_TRUE(Install(entries)) << core_.state.failures.FailureText();
  // Before any read: reading a file whose change time is later than its access time (the times
  // were set in the next second) moves the access time on a relatime mount.
  EXPECT_EQ(testing::AccessTime(folder_ / "one\\qvb.exe"), core_.state.passes.StartTime());
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\qvb.exe"), "program");
  EXPECT_EQ(ReadDiskFile(folder_ / "two\\b.cnf"), "config");
  // An entry without content still makes a file, of length 0.
  EXPECT_EQ(ReadDiskFile(folder_ / "two\\empty.txt"), "");
  EXPECT_EQ(ModificationTime(folder_ / "two\\b.cnf"), 1300000000);
  EXPECT_EQ(ModificationTime(folder_ / "two\\empty.txt"), 1200000000);
  EXPECT_FALSE(core_.state.failures.HasFailure());
}

TEST_F(CopyPassTest, ProgressStepsAreRecordLengthsAndReachTheTotalExactly) {
  const std::vector<TestEntry> first = {{"a.txt", 1, 1, "aaaa"}, {"skipped", 0, 1, "zz"}};
  const std::vector<TestEntry> second = {{"sub\\b.txt", 2, 1, std::string(300, 'b')}};
  // A step is the length of the content plus that of the name plus 10. Here a.txt gives 4 + 5 + 10
  // = 19 and the skipped entry 2 + 7 + 10 = 19, so the first package is 38 long.
  const uint32_t firstLength = StepOf(first[0]) + StepOf(first[1]);
  const uint32_t total = firstLength + StepOf(second[0]);
  // Covers both packages and is set once, before the first of them, because the job's count runs
  // on across installs.
  core_.state.progress.SetProgressTotal(total);
  ASSERT_TRUE(Install(first));
  ASSERT_TRUE(Install(second));
  ASSERT_EQ(core_.progress.size(), 3u);
  const testing::ProgressCall& skipped = core_.progress[1];
  EXPECT_EQ(skipped.entryIndex, 1);
  EXPECT_EQ(skipped.entryStep, StepOf(first[1]));
  EXPECT_EQ(skipped.packageBytesDone, firstLength);
  EXPECT_EQ(skipped.packageLength, firstLength);
  // The entry of slot 0 counts as a file done, though nothing is written for it.
  EXPECT_EQ(skipped.filesDone, 2u);
  const testing::ProgressCall& last = core_.progress[2];
  EXPECT_EQ(last.entryIndex, 0) << "the entry index restarts with every package";
  // The package count starts again from zero, while filesDone and bytesDone below go on from the
  // first package.
  EXPECT_EQ(last.packageBytesDone, StepOf(second[0]));
  EXPECT_EQ(last.filesDone, 3u);
  EXPECT_EQ(last.bytesDone, total);
  EXPECT_EQ(last.totalBytes, total);
  EXPECT_EQ(core_.state.progress.BytesDone(), core_.state.progress.ByteTotal());
  EXPECT_FALSE(testing::Exists(folder_ / "skipped")) << "slot 0 is never written";
}

TEST_F(CopyPassTest, CreatesSubdirectoriesOfTheNameInOrder) {
  ASSERT_TRUE(core_.state.destinations.SetDestination(15, (folder_ / "one").c_str(), VerifyOnly));
  // The name holds two levels of folders, neither of which exists, so doc has to be made before
  // doc\manual can be.
  ASSERT_TRUE(Install({{"doc\\manual\\a.pdf", 15, 1, "%PDF"}}));
  EXPECT_TRUE(platform::IsDirectory((folder_ / "one\\doc").c_str()));
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\doc\\manual\\a.pdf"), "%PDF");
}

TEST_F(CopyPassTest, KeepExistingKeepsFilesAndGoesOn) {
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "one\\preset.cnf", "operator's"));
  ASSERT_TRUE(Install({{"preset.cnf", 1, 5, "factory"}, {"new.cnf", 1, 5, "factory"}}, true));
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\preset.cnf"), "operator's");
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\new.cnf"), "factory");
  // The file that was kept is counted like a copied one; otherwise the bar would stop short of its
  // total.
  EXPECT_EQ(core_.progress.size(), 2u);
}

TEST_F(CopyPassTest, WithoutATableNothingIsCopied) {
  // No destination is registered on this core, unlike core_, which gets two in SetUp.
  RecordingCore bare;
  const PackageDescriptor* descriptor = store_.Add({{"a", 1, 1, "x"}});
  bare.state.image.UseProductStore(store_.Store());
  EXPECT_FALSE(bare.state.passes.InstallPackage(descriptor, false));
  EXPECT_STREQ(bare.state.failures.FailureText(), "Destination paths are not set");
  // The copy step refuses on its own too, not just when reached through InstallPackage.
  EXPECT_FALSE(bare.state.passes.CopyAllFiles(false));
  EXPECT_TRUE(bare.progress.empty());
}

TEST_F(CopyPassTest, NullDescriptorIsInvalidPkdata) {
  EXPECT_FALSE(core_.state.passes.InstallPackage(nullptr, false));
  EXPECT_STREQ(core_.state.failures.FailureText(), "Invalid pkdata");
}

// The slot is looked up as its entry comes up, not for the whole package in advance: "a" is
// already written when slot 77 fails, and "c" is never reached.
TEST_F(CopyPassTest, UnregisteredSlotStopsThePass) {
  EXPECT_FALSE(Install({{"a", 1, 1, "x"}, {"b", 77, 1, "y"}, {"c", 1, 1, "z"}}));
  EXPECT_STREQ(core_.state.failures.FailureText(), "Destination path #77 not set");
  EXPECT_TRUE(testing::Exists(folder_ / "one\\a"));
  EXPECT_FALSE(testing::Exists(folder_ / "one\\c"));
  EXPECT_EQ(core_.progress.size(), 1u);
}

TEST_F(CopyPassTest, RegisteredButMissingDirectoryIsAWriteError) {
  ASSERT_TRUE(
      core_.state.destinations.SetDestination(51, (folder_ / "quick").c_str(), RegisterOnly));
  EXPECT_FALSE(Install({{"link.lnk", 51, 1, "x"}}));
  EXPECT_EQ(core_.state.failures.FailureText(),
            "Error writing file " + folder_ / "quick\\link.lnk");
}

// The name needs a folder where a plain file stands. The pass fails with a text of its own for
// this, and leaves the file as it was.
TEST_F(CopyPassTest, PlainFileInTheWayOfASubdirectory) {
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "one\\doc", "not a folder"));
  EXPECT_FALSE(Install({{"doc\\a.pdf", 1, 1, "x"}}));
  EXPECT_EQ(core_.state.failures.FailureText(),
            "Error creating directory for file " + folder_ / "one\\doc\\a.pdf");
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\doc"), "not a folder");
}

TEST_F(CopyPassTest, WriteErrorEndsThePassUnlessTheHookGoesOn) {
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "one\\b").c_str()));  // "b" cannot be a file
  const std::vector<TestEntry> entries = {{"a", 1, 1, "x"}, {"b", 1, 1, "y"}, {"c", 1, 1, "z"}};
  // The same package runs twice, and the hook's answer is the one thing that changes: it decides
  // the result, the number of files counted and whether "c" is written.
  for (bool goOn : {false, true}) {
    RecordingCore core;
    core.goOnAfterWriteError = goOn;
    ASSERT_TRUE(core.state.destinations.SetDestination(1, (folder_ / "one").c_str(), VerifyOnly));
    const PackageDescriptor* descriptor = store_.Add(entries);
    core.state.image.UseProductStore(store_.Store());
    EXPECT_EQ(core.state.passes.InstallPackage(descriptor, false), goOn);
    const std::string text = "Error writing file " + folder_ / "one\\b";
    // The failure stays recorded even in the round where InstallPackage returns true.
    EXPECT_EQ(core.state.failures.FailureText(), text);
    ASSERT_EQ(core.writeErrors.size(), 1u);
    EXPECT_EQ(core.writeErrors[0], text);
    // The failed file counts as processed only when the pass goes on past it.
    EXPECT_EQ(core.progress.size(), goOn ? 3u : 1u);
    EXPECT_EQ(testing::Exists(folder_ / "one\\c"), goOn);
    // Leftovers are removed so that the check on "c" in the next round depends on that round
    // alone.
    platform::RemoveFile((folder_ / "one\\a").c_str());
    platform::RemoveFile((folder_ / "one\\c").c_str());
  }
}

TEST_F(CopyPassTest, DiskFullStopsAtTheFileItHits) {
  // The disk takes 150 bytes in all: "a" uses 100, "b" gets the remaining 50 and fails.
  platform::FailWritesAfter(150);
  const bool installed = Install({{"a", 1, 1, std::string(100, 'a')},
                                  {"b", 1, 1, std::string(100, 'b')},
                                  {"c", 1, 1, std::string(100, 'c')}});
  // Comes before the checks, since the fault is not tied to this test's objects and would
  // otherwise reach whatever writes next.
  platform::ClearWriteFaults();
  EXPECT_FALSE(installed);
  EXPECT_EQ(core_.state.failures.FailureText(), "Error writing file " + folder_ / "one\\b");
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\a"), std::string(100, 'a'));
  // The copy of a whole package leaves the part already written in place. The single-file copy
  // tested further down keeps the old file instead.
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\b"), std::string(50, 'b'));
  EXPECT_FALSE(testing::Exists(folder_ / "one\\c"));
}

TEST_F(CopyPassTest, ReadOnlyFileIsReplaced) {
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "one\\ro.dll", "old"));
  ASSERT_TRUE(testing::MakeReadOnly(folder_ / "one\\ro.dll"));
  ASSERT_TRUE(Install({{"ro.dll", 1, 1, "new"}}));
  EXPECT_EQ(ReadDiskFile(folder_ / "one\\ro.dll"), "new");
}

TEST_F(CopyPassTest, AbortFromTheProgressHook) {
  // Calls are counted from 0 and the first comes after "a" has been handled, so "b" is the first
  // file not written.
  core_.abortAtProgressCall = 0;
  EXPECT_FALSE(Install({{"a", 1, 1, "x"}, {"b", 1, 1, "y"}}));
  EXPECT_STREQ(core_.state.failures.FailureText(), "Error: Copy process aborted");
  EXPECT_FALSE(testing::Exists(folder_ / "one\\b"));
}

// A slot directory deep enough that a name of about 100 characters ends the path at 259 or 260
// characters.
TEST_F(CopyPassTest, DestinationPathOf259CharactersIsTheLongest) {
  std::string directory = folder_.Path();
  // Each round adds a backslash and at most 40 characters. From a length of 60 it goes to 101, 142
  // and then, with 16 characters, 159.
  while (directory.size() < 158) {
    directory += "\\" + std::string(std::min<size_t>(40, 158 - directory.size()), 'd');
    ASSERT_TRUE(platform::MakeDirectory(directory.c_str())) << directory;
  }
  // The separator counts towards the limit, so it has to be part of the length that the name is
  // fitted to.
  const std::string stored = directory + "\\";
  ASSERT_TRUE(core_.state.destinations.SetDestination(3, directory.c_str(), VerifyOnly));
  // With a stored folder of 160 characters the name gets 99, which brings the path to exactly 259.
  const std::string fits(259 - stored.size(), 'n');
  // The name has to stay short in itself, so that the length of the whole path is what the test is
  // about.
  ASSERT_LT(fits.size(), 128u);
  ASSERT_TRUE(Install({{fits, 3, 1, "x"}})) << core_.state.failures.FailureText();
  EXPECT_EQ((stored + fits).size(), 259u);
  EXPECT_EQ(ReadDiskFile(stored + fits), "x");

  EXPECT_FALSE(Install({{fits + "n", 3, 1, "x"}}));
  // A path of 260 characters gives the same text as a slot without a destination, although slot 3
  // is registered.
  EXPECT_STREQ(core_.state.failures.FailureText(), "Destination path #3 not set");
}

// The base hook's trace line: one per file, package and job percentages truncated.
TEST(CopyTrace, BaseInstallerCoreWritesOneLinePerFile) {
  TestFolder folder;
  TestStore store;
  // A plain InstallerState rather than the recording core, because the output of the base hook is
  // what is tested.
  InstallerState core;
  ASSERT_TRUE(core.destinations.SetDestination(1, folder.Path().c_str(), VerifyOnly));
  // Steps 17 and 18 of a 35-byte package, in a job of 93 bytes.
  const PackageDescriptor* descriptor = store.Add({{"a.txt", 1, 1, "zz"}, {"bb.txt", 1, 1, "yy"}});
  core.image.UseProductStore(store.Store());
  // Percentages are cut off: 17 of 35 gives 48 and 17 of 93 gives 18; at the end 35 of 35 gives
  // 100 and 35 of 93 gives 37.
  core.progress.SetProgressTotal(93);
  ::testing::internal::CaptureStdout();
  const bool installed = core.passes.InstallPackage(descriptor, false);
  // Fetched before the first assertion. This call also ends the capture, and a test that returned
  // earlier would leave stdout redirected.
  const std::string trace = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(installed) << core.failures.FailureText();
  EXPECT_EQ(trace,
            "ifile: 0 size: 17 48% tot_ifile: 1 18%\n"
            "ifile: 1 size: 18 100% tot_ifile: 2 37%\n");
}

TEST(CopyNamedFile, FindsByNameIgnoringCaseAndWritesUnderTheNewName) {
  TestFolder folder;
  TestStore store;
  RecordingCore core;
  ASSERT_TRUE(core.state.destinations.SetDestination(1, folder.Path().c_str(), VerifyOnly));
  const std::vector<TestEntry> entries = {{"anatreg3.cnf", 1, 7, "deck"},
                                          {"sty_terason.cnf", 1, 8, "terason preset"}};
  const PackageDescriptor* descriptor = store.Add(entries);
  core.state.image.UseProductStore(store.Store());
  // CopyNamedFile searches the package that is loaded, so the load has to come first.
  ASSERT_TRUE(core.state.image.LoadPackage(descriptor));
  ASSERT_TRUE(core.state.passes.CopyNamedFile("STY_Terason.CNF", "stygrab1.cnf", false))
      << core.state.failures.FailureText();
  EXPECT_EQ(ReadDiskFile(folder / "stygrab1.cnf"), "terason preset");
  // The renamed file still carries the time stored with its entry.
  EXPECT_EQ(ModificationTime(folder / "stygrab1.cnf"), 8);
  EXPECT_FALSE(testing::Exists(folder / "sty_terason.cnf"));
  // A null new name keeps the name stored in the package.
  ASSERT_TRUE(core.state.passes.CopyNamedFile("anatreg3.cnf", nullptr, false));
  EXPECT_EQ(ReadDiskFile(folder / "anatreg3.cnf"), "deck");

  ASSERT_EQ(core.progress.size(), 2u);
  // The step is worked out from the name written, giving 36. The stored name is three characters
  // longer and would give 39.
  const uint32_t renamedStep = 14 + 12 + 10;  // content + "stygrab1.cnf" + 10
  // The index is 0 although the entry is the second of its package: a single copy is reported as a
  // package of one file.
  EXPECT_EQ(core.progress[0].entryIndex, 0);
  EXPECT_EQ(core.progress[0].entryStep, renamedStep);
  EXPECT_EQ(core.progress[0].packageBytesDone, renamedStep);
  // The job's count adds up over separate copies: 36 for the first and 4 + 12 + 10 = 26 for the
  // second make 62.
  EXPECT_EQ(core.progress[1].bytesDone, renamedStep + StepOf(entries[0]));
  EXPECT_EQ(core.progress[1].filesDone, 2u);
}

TEST(CopyNamedFile, Failures) {
  TestFolder folder;
  TestStore store;
  RecordingCore core;
  // The folder is registered without existing, so that the copy of a.cnf further down gets past
  // the lookup and fails at the write.
  ASSERT_TRUE(core.state.destinations.SetDestination(1, (folder / "absent").c_str(), RegisterOnly));
  const PackageDescriptor* descriptor = store.Add({{"a.cnf", 1, 1, "x"}, {"b.cnf", 9, 1, "y"}});
  core.state.image.UseProductStore(store.Store());
  ASSERT_TRUE(core.state.image.LoadPackage(descriptor));
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"zz.cnf", "File zz.cnf to be copied not found"},
      {"b.cnf", "Destination path #9 not set"},
  };
  for (const Case& c : cases) {
    // FailureText keeps the first failure, so without clearing it the second case would read the
    // text of the first.
    core.state.failures.ClearFailure();
    EXPECT_FALSE(core.state.passes.CopyNamedFile(c.name, nullptr, false));
    EXPECT_STREQ(core.state.failures.FailureText(), c.text);
  }
  core.state.failures.ClearFailure();
  EXPECT_FALSE(core.state.passes.CopyNamedFile("a.cnf", nullptr, false));
  EXPECT_EQ(core.state.failures.FailureText(), "Error writing file " + folder / "absent\\a.cnf");
  EXPECT_TRUE(core.writeErrors.empty()) << "the single-file copy does not ask OnWriteError";
  EXPECT_TRUE(core.progress.empty());
}

// A preset copied over the operator's on a disk that fills: the copy fails before the first
// byte, part-way or when the file is pushed to the disk, and the old preset stays byte for byte,
// read-only still where it was, with no other file beside it.
TEST(CopyNamedFile, AFailedCopyLeavesTheOldPresetAsItWas) {
  const std::string preset(5000, 'p');
  const std::string old = "scanner=composite\r\n";
  // Three moments of failure: no byte accepted, 2500 of the 5000 accepted, and the content written
  // but the flush to disk refused.
  const std::vector<std::function<void()>> faults = {
      [] { platform::FailWritesAfter(0); }, [&] { platform::FailWritesAfter(preset.size() / 2); },
      [] { platform::FailDiskFlushes(); }};
  for (bool readOnly : {false, true}) {
    for (size_t i = 0; i < faults.size(); ++i) {
      SCOPED_TRACE(std::to_string(i) + (readOnly ? " read-only" : ""));
      TestFolder folder;
      TestStore store;
      RecordingCore core;
      ASSERT_TRUE(core.state.destinations.SetDestination(1, folder.Path().c_str(), VerifyOnly));
      const PackageDescriptor* descriptor = store.Add({{"sctera.cnf", 1, 8, preset}});
      core.state.image.UseProductStore(store.Store());
      ASSERT_TRUE(core.state.image.LoadPackage(descriptor));
      testing::WriteHostFile(folder.HostFile("stygrab1.cnf"), old);
      if (readOnly) {
        testing::MakeHostFileReadOnly(folder.HostFile("stygrab1.cnf"));
      }
      // Switched on after the old preset and the package are in place, so that the copy is the
      // first thing it can hit.
      faults[i]();
      EXPECT_FALSE(core.state.passes.CopyNamedFile("sctera.cnf", "stygrab1.cnf", false));
      // Cleared before the checks and before the next round prepares its own files.
      platform::ClearWriteFaults();
      EXPECT_EQ(core.state.failures.FailureText(), "Error writing file " + folder / "stygrab1.cnf");
      EXPECT_EQ(testing::ReadHostFile(folder.HostFile("stygrab1.cnf")), old);
      // The copy may not leave a read-only preset writable, nor a writable one read-only.
      EXPECT_EQ(testing::IsReadOnly(folder / "stygrab1.cnf"), readOnly);
      // Counts what is in the folder: one entry, the preset itself, so no half-written or
      // temporary file stays behind.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.HostPath()),
                              std::filesystem::directory_iterator()),
                1);
      EXPECT_TRUE(core.progress.empty());
      // Windows does not delete a file marked read-only, so it is made writable before the folder
      // goes out of scope.
      platform::SetPermission((folder / "stygrab1.cnf").c_str(), platform::kModeWrite);
    }
  }
}

// As the copy of a whole package does, a read-only preset is made writable and replaced.
TEST(CopyNamedFile, AReadOnlyPresetIsReplaced) {
  TestFolder folder;
  TestStore store;
  RecordingCore core;
  ASSERT_TRUE(core.state.destinations.SetDestination(1, folder.Path().c_str(), VerifyOnly));
  const PackageDescriptor* descriptor = store.Add({{"sctera.cnf", 1, 8, "terason"}});
  core.state.image.UseProductStore(store.Store());
  ASSERT_TRUE(core.state.image.LoadPackage(descriptor));
  testing::WriteHostFile(folder.HostFile("stygrab1.cnf"), "old");
  testing::MakeHostFileReadOnly(folder.HostFile("stygrab1.cnf"));
  // The plain copy replaces a read-only file; no flag or second call is needed.
  ASSERT_TRUE(core.state.passes.CopyNamedFile("sctera.cnf", "stygrab1.cnf", false))
      << core.state.failures.FailureText();
  EXPECT_EQ(testing::ReadHostFile(folder.HostFile("stygrab1.cnf")), "terason");
  EXPECT_EQ(ModificationTime(folder / "stygrab1.cnf"), 8);
  // The new file does not take over the read-only mark, in contrast to a failed copy, which leaves
  // it in place.
  EXPECT_FALSE(testing::IsReadOnly(folder / "stygrab1.cnf"));
}

#if !defined(_WIN32)
// Without a table, or for an entry of slot 0, the file goes to the current directory, which the
// simulated host keeps at c:\.
TEST(CopyNamedFile, BareNameGoesToTheCurrentDirectory) {
  TestFolder folder;
  TestStore store;
  // In the copy of a whole package an entry of slot 0 is skipped; copied by name, it is written.
  const PackageDescriptor* descriptor = store.Add({{"loose.cnf", 0, 3, "slot zero"}});
  for (bool withTable : {false, true}) {
    RecordingCore core;
    // In the second round a table exists, but slot 0 still has no folder in it, so the result has
    // to be the same.
    if (withTable) {
      ASSERT_TRUE(core.state.destinations.SetDestination(1, folder.Path().c_str(), VerifyOnly));
    }
    core.state.image.UseProductStore(store.Store());
    ASSERT_TRUE(core.state.image.LoadPackage(descriptor));
    // The second round writes under another name, so the file left by the first cannot satisfy its
    // check.
    const char* name = withTable ? "second.cnf" : nullptr;
    ASSERT_TRUE(core.state.passes.CopyNamedFile("loose.cnf", name, false))
        << core.state.failures.FailureText();
    EXPECT_EQ(ReadDiskFile(withTable ? "c:\\second.cnf" : "c:\\loose.cnf"), "slot zero");
  }
}
#endif

}  // namespace
}  // namespace tess
