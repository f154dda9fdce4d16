// Library files held for loading and the self-registration entry points of what they load, with
// the sample component whose registration can be observed and the test components of libs/.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ComponentRecord.h"
#include "TestFolder.h"
#include "platform/Library.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using platform::Library;
using platform::LibraryFile;
using testing::RegisteredServer;
using testing::TestFolder;

std::unique_ptr<LibraryFile> Hold(const std::string& path) {
  LibraryFile::Opened opened = LibraryFile::Opened::Failed;
  std::unique_ptr<LibraryFile> file = LibraryFile::Open(path.c_str(), opened);
  EXPECT_EQ(opened, LibraryFile::Opened::Held) << path;
  EXPECT_EQ(file != nullptr, opened == LibraryFile::Opened::Held);
  return file;
}

std::unique_ptr<Library> LoadHeld(LibraryFile& file) {
  LibraryFile::Loaded loaded = LibraryFile::Loaded::Failed;
  std::unique_ptr<Library> library = file.Load(loaded);
  EXPECT_EQ(loaded, LibraryFile::Loaded::Done);
  EXPECT_EQ(library != nullptr, loaded == LibraryFile::Loaded::Done);
  return library;
}

std::string HostBuildFile(const char* path) {
  return testing::SimulatedHost() ? std::string(path) : TestFolder::BuildFile(path);
}

TEST(Library, RegistersAndUnregistersTheSampleComponent) {
  TestFolder folder;  // a fresh drive c: for the Linux registration record
  platform::OleSession ole;
  ASSERT_TRUE(ole.Ok());
  for (const char* entry : {"DllRegisterServer", "DllUnregisterServer"}) {
    std::unique_ptr<LibraryFile> file = Hold(TestFolder::BuildFile(ZYLREND_FILE));
    ASSERT_TRUE(file);
    std::unique_ptr<Library> library = LoadHeld(*file);
    ASSERT_TRUE(library);
    ASSERT_TRUE(library->HasEntry(entry));
    EXPECT_GE(library->CallEntry(entry), 0);
    if (entry[3] == 'R') {
      const std::string server = RegisteredServer();
      // The file's own name, though the host loads it through its open descriptor.
      EXPECT_EQ(fs::path(server).filename(), "zylrend.ax") << server;
    }
  }
  EXPECT_EQ(RegisteredServer(), "");
}

TEST(Library, ReportsMissingEntriesAndFailureCodes) {
  std::unique_ptr<LibraryFile> registerOnlyFile = Hold(TestFolder::BuildFile(REGISTER_ONLY_FILE));
  ASSERT_TRUE(registerOnlyFile);
  std::unique_ptr<Library> registerOnly = LoadHeld(*registerOnlyFile);
  ASSERT_TRUE(registerOnly);
  EXPECT_TRUE(registerOnly->HasEntry("DllRegisterServer"));
  EXPECT_FALSE(registerOnly->HasEntry("DllUnregisterServer"));
  EXPECT_EQ(registerOnly->CallEntry("DllRegisterServer"), 0);
  EXPECT_LT(registerOnly->CallEntry("DllUnregisterServer"), 0);

  std::unique_ptr<LibraryFile> failingFile = Hold(TestFolder::BuildFile(FAILING_REGISTER_FILE));
  ASSERT_TRUE(failingFile);
  std::unique_ptr<Library> failing = LoadHeld(*failingFile);
  ASSERT_TRUE(failing);
  EXPECT_LT(failing->CallEntry("DllRegisterServer"), 0);
}

TEST(LibraryFile, ReadsTheHeldBytesAndRefusesWhatIsNoPlainFile) {
  TestFolder folder;
  testing::WriteHostFile(folder.HostFile("plain.ax"), "0123456789");
  fs::create_directory(folder.HostFile("folder.ax"));
  std::unique_ptr<LibraryFile> plain = Hold(folder / "plain.ax");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Size(), 10u);
  char bytes[4] = {};
  ASSERT_TRUE(plain->ReadAt(6, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "6789");
  EXPECT_FALSE(plain->ReadAt(7, bytes, 4)) << "past the end";
  LibraryFile::Loaded loaded = LibraryFile::Loaded::Done;
  EXPECT_FALSE(plain->Load(loaded));
  EXPECT_EQ(loaded, LibraryFile::Loaded::Failed) << "no library";

  struct Case {
    std::string path;
    LibraryFile::Opened expected;
  };
  const Case cases[] = {
      {folder / "missing.ax", LibraryFile::Opened::Missing},
      {folder / "no folder\\missing.ax", LibraryFile::Opened::Missing},
      {folder / "folder.ax", LibraryFile::Opened::NotPlain},
      {"", LibraryFile::Opened::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LibraryFile::Opened opened = LibraryFile::Opened::Held;
    EXPECT_FALSE(LibraryFile::Open(c.path.c_str(), opened));
    EXPECT_EQ(opened, c.expected);
  }
}

// Nobody changes the file while it is held: Windows refuses to write, rename or delete it; the
// simulated host, which has no sharing modes, lets the name be taken, and the load then refuses.
TEST(LibraryFile, AHeldFileCannotBeReplacedUnderItsName) {
  TestFolder folder;
  const std::string component = HostBuildFile(REGISTER_ONLY_FILE);
  fs::copy_file(component, folder.HostFile("held.ax"));
  fs::copy_file(component, folder.HostFile("other.ax"));
  std::unique_ptr<LibraryFile> file = Hold(folder / "held.ax");
  ASSERT_TRUE(file);
  std::error_code renamed;
  fs::rename(folder.HostFile("other.ax"), folder.HostFile("held.ax"), renamed);
  if (testing::SimulatedHost()) {
    ASSERT_FALSE(renamed);
    LibraryFile::Loaded loaded = LibraryFile::Loaded::Done;
    EXPECT_FALSE(file->Load(loaded));
    EXPECT_EQ(loaded, LibraryFile::Loaded::NotThisOne);
  } else {
    EXPECT_TRUE(renamed) << "renamed over a held file";
    EXPECT_FALSE(std::ofstream(folder.HostFile("held.ax"), std::ios::binary | std::ios::app))
        << "opened for writing while held";
    std::error_code removed;
    EXPECT_FALSE(fs::remove(folder.HostFile("held.ax"), removed)) << "deleted while held";
    EXPECT_TRUE(LoadHeld(*file));
  }
}

// On the simulated host a library is loaded through its descriptor's name, and a descriptor's
// number is given out again once closed: a library still loaded under that name must not stand
// in for the next file held under the same number.
TEST(LibraryFile, ALibraryStillLoadedUnderADescriptorsNameDoesNotStandInForTheNext) {
  if (!testing::SimulatedHost()) {
    GTEST_SKIP() << "the simulated host's own way of loading";
  }
  std::unique_ptr<LibraryFile> first = Hold(TestFolder::BuildFile(REGISTER_ONLY_FILE));
  ASSERT_TRUE(first);
  std::unique_ptr<Library> stillLoaded = LoadHeld(*first);
  ASSERT_TRUE(stillLoaded);
  first.reset();  // its number is free again; the library stays loaded
  std::unique_ptr<LibraryFile> second = Hold(TestFolder::BuildFile(FAILING_REGISTER_FILE));
  ASSERT_TRUE(second);
  std::unique_ptr<Library> library = LoadHeld(*second);
  ASSERT_TRUE(library);
  EXPECT_LT(library->CallEntry("DllRegisterServer"), 0) << "the first library answered";
  EXPECT_EQ(stillLoaded->CallEntry("DllRegisterServer"), 0);
}

TEST(LibraryFile, ALinkIsNoPlainFile) {
  if (!testing::SimulatedHost()) {
    GTEST_SKIP() << "Wine follows a host link to a file whatever the program asks";
  }
  TestFolder folder;
  fs::copy_file(REGISTER_ONLY_FILE, folder.HostFile("real.ax"));
  fs::create_directory(folder.HostFile("real"));
  fs::copy_file(REGISTER_ONLY_FILE, folder.HostFile("real/inside.ax"));
  ASSERT_TRUE(testing::MakeHostLink(folder.HostFile("real.ax"), folder.HostFile("link.ax"), false));
  ASSERT_TRUE(testing::MakeHostLink(folder.HostFile("real"), folder.HostFile("linked"), true));
  for (const std::string& path : {folder / "link.ax", folder / "linked\\inside.ax"}) {
    SCOPED_TRACE(path);
    LibraryFile::Opened opened = LibraryFile::Opened::Held;
    EXPECT_FALSE(LibraryFile::Open(path.c_str(), opened));
    EXPECT_EQ(opened, LibraryFile::Opened::NotPlain);
  }
}

}  // namespace
}  // namespace tess
