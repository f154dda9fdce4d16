// Verify of an installation, and the demo database action.
#include <gtest/gtest.h>

#include "Machine.h"
#include "Session.h"

namespace tess::e2e {
namespace {

// The bar after Verify: everything compared over the Install total, which also counts the preset
// packages that Verify does not compare.
int VerifyPercent(int language) {
  // Packages 0 to 12, the documentation in the installed language and the tutorial make up the
  // compared part. The sizes are unpacked ones, so the figure follows the packages as built and
  // needs no constant here.
  uint64_t compared = 0;
  for (int number = 0; number <= 12; ++number) {
    compared += BuiltinUnpacked(number);
  }
  // A language of 1 selects the Spanish documentation; any other value falls back to the English
  // one.
  compared += PackageFileUnpacked(language == 1 ? "qvdoc_tess_spa" : "qvdoc_tess_eng");
  compared += PackageFileUnpacked("qvtutor_tess");
  // Package 13 is counted for both languages and 14 + language adds one more: 14 for language 0,
  // 15 for language 1.
  const uint64_t total = compared + BuiltinUnpacked(13) + BuiltinUnpacked(14 + language);
  // The product is formed before the division, because compared / total alone would be 0 in
  // integers. The result is cut off, not rounded: 995 of 1000 gives 99.
  return static_cast<int>(compared * 100 / total);
}

// Tests on this fixture use machine_ without installing anything first. Their expected bar is
// VerifyPercent(0), so the installation they start from has to be the English one.
class Verify : public InstalledMachine {};

TEST_F(Verify, AnUntouchedInstallationShowsNoBox) {
  const RunResult run = machine_.Run(kEnglish + Menu(kVerify) + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has("choose  Verifying Tesselora Installation ...")) << run.Dump();
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  EXPECT_EQ(run.LastProgress(), VerifyPercent(0)) << run.Dump();
  // Guards the check before it: were the expected value 100, a bar that simply ran to the end
  // would pass too.
  EXPECT_LT(VerifyPercent(0), 100);
}

// Builds its own Machine, because the product has to be installed in Spanish before it can be
// verified in Spanish.
TEST(VerifyInSpanish, ComparesTheSpanishDocumentation) {
  Machine machine;
  // Asserted, not just expected: if the install failed, the Verify run below would say nothing
  // about the documentation.
  ASSERT_EQ(machine.Run(kSpanish + InstallKeys() + kQuit).exitCode, 0);
  const RunResult run = machine.Run(kSpanish + Menu(kVerify) + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has("choose Verificando Instalación Tesselora ...")) << run.Dump();
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  // VerifyPercent(1) takes the size of the Spanish documentation and of package 15, so a run that
  // added up the English files is noticed wherever the two percentages differ.
  EXPECT_EQ(run.LastProgress(), VerifyPercent(1)) << run.Dump();
}

// One installed file changed in one way; every other file stays as installed.
struct Change {
  // Becomes the last part of the test's name, so it must be unique in the list and hold just
  // letters, digits or underscores.
  const char* name;
  // Used twice: Host() turns it into a path the test can open, and the same spelling is searched
  // for in the box. Case and backslashes must therefore match what the program prints.
  const char* file;
  void (*apply)(const fs::path& file);
};

// Flips one bit of the middle byte, then puts the old time back. Size and date still agree with
// the package, so just a comparison of the bytes can find the change. The file must not be empty,
// as there has to be a byte to flip.
void ChangeContentKeepingSizeAndDate(const fs::path& file) {
  // Read before the write, which would otherwise replace the time to be restored.
  const int64_t time = ModificationTime(file);
  std::string bytes = ReadFile(file);
  bytes[bytes.size() / 2] ^= 0x20;
  WriteFile(file, bytes);
  SetModificationTime(file, time);
}
void Remove(const fs::path& file) {
  fs::remove(file);
}
// Moves the time forward by 2 and leaves the bytes alone, so the date is the one thing left to
// differ.
void ChangeDate(const fs::path& file) {
  SetModificationTime(file, ModificationTime(file) + 2);
}
// Keeps the old bytes as a prefix and restores the time, which leaves the extra byte at the end as
// the one difference.
void AppendByte(const fs::path& file) {
  const int64_t time = ModificationTime(file);
  WriteFile(file, ReadFile(file) + "x");
  SetModificationTime(file, time);
}

class VerifyOneChange : public Verify, public ::testing::WithParamInterface<Change> {};

TEST_P(VerifyOneChange, GivesExactlyOneCompareErrorNamingTheFile) {
  const fs::path file = machine_.Host(GetParam().file);
  // A parameter naming a file that was not installed would make the case worthless: fs::remove,
  // for one, just returns false for a missing path.
  ASSERT_TRUE(fs::is_regular_file(file));
  GetParam().apply(file);

  // The script holds one Enter for each box the test expects, here one, ahead of the keys that
  // quit.
  const RunResult run = machine_.Run(kEnglish + Menu(kVerify) + "Enter\n" + kQuit);
  const std::vector<std::string> boxes = run.Lines("message ");
  // Asserted because boxes[0] is read next, and reading it from an empty vector is undefined.
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  // rfind with position 0 can match at the start alone, so this tests for a prefix without
  // searching the rest of the line.
  EXPECT_EQ(boxes[0].rfind("message Compare Error | ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find(GetParam().file), std::string::npos) << boxes[0];
  // Every other file was still compared.
  EXPECT_EQ(run.LastProgress(), VerifyPercent(0)) << run.Dump();
  // A mismatch makes the exit code 1 even though the comparison ran to its end.
  EXPECT_EXIT_CODE(run, 1);
}

// Files of a built-in package and of a package file, changed in each way a comparison can see.
INSTANTIATE_TEST_SUITE_P(
    Changes, VerifyOneChange,
    ::testing::Values(Change{"Content", "c:\\vad\\qv5\\lang\\eng.txt",
                             &ChangeContentKeepingSizeAndDate},
                      Change{"Removed", "c:\\vad\\dicom\\US\\modality.ini", &Remove},
                      Change{"Date", "c:\\vad\\doc\\manual\\ch03\\page080.htm", &ChangeDate},
                      Change{"Size", "c:\\vad\\media\\tutorial\\lesson2.avi", &AppendByte}),
    [](const auto& info) { return std::string(info.param.name); });

// A package Verify cannot load is shown with its own failure, named in the transcript, and the
// packages after it are still compared: a changed file of a later package gets its box.
TEST_F(Verify, APackageThatCannotBeLoadedIsShownAndTheNextAreCompared) {
  // An empty path means that no damaged copy of the program could be made, which the next line
  // turns into a failure of the test.
  const fs::path program = ProgramWithDamagedPackage(machine_, 3);
  ASSERT_FALSE(program.empty());
  machine_.SetProgram(program);
  // Package 5 comes after the damaged package 3, so a box for its first file shows that the run
  // did not stop at the failure.
  const ExpectedFile later = PackageEntries("5").front();
  fs::remove(machine_.Host(InstalledPath(later)));

  const RunResult run = machine_.Run(kEnglish + Menu(kVerify) + "Enter Enter\n" + kQuit);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 2u) << run.Dump();
  EXPECT_EQ(boxes[0], "message Setup Error | Data checksum error");
  uint64_t offset = 0;
  uint64_t size = 0;
  // Fills in both numbers, of which the offset is the one used: the transcript names the package
  // by its number and the place where its payload starts.
  BuiltinPayload(3, offset, size);
  EXPECT_TRUE(run.Has("detail package 3 " + std::to_string(offset))) << run.Dump();
  EXPECT_EQ(boxes[1].rfind("message Compare Error | ", 0), 0u) << boxes[1];
  EXPECT_NE(boxes[1].find(InstalledPath(later)), std::string::npos) << boxes[1];
  EXPECT_EXIT_CODE(run, 1);
}

// The same rule for packages kept in files of their own: the damaged documentation gets a box, and
// the tutorial after it is still compared.
TEST_F(Verify, APackageFileThatCannotBeLoadedIsShownAndTheTutorialIsCompared) {
  const fs::path packages = machine_.Root() / "packages";
  fs::create_directories(packages);
  // Both files are copied, since the run below is pointed at this directory. Damaging a copy also
  // leaves the files in BinDir() intact for other tests.
  for (const char* name : {"qvdoc_tess_eng", "qvtutor_tess"}) {
    fs::copy_file(BinDir() / (std::string(name) + ".dat"), packages / (std::string(name) + ".dat"));
  }
  const fs::path documentation = packages / "qvdoc_tess_eng.dat";
  std::string bytes = ReadFile(documentation);
  // The last byte of the file lies in the last payload, which is why the offset expected below is
  // the back() of the payload offsets.
  bytes[bytes.size() - 1] ^= 0x01;
  WriteFile(documentation, bytes);
  // Taking the last entry of the tutorial means that the comparison must get through the whole
  // package before the second box appears.
  const ExpectedFile lesson = PackageEntries("qvtutor_tess").back();
  fs::remove(machine_.Host(InstalledPath(lesson)));

  const RunResult run =
      machine_.Run(kEnglish + Menu(kVerify) + "Enter Enter\n" + kQuit, {packages.string() + "/"});
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 2u) << run.Dump();
  EXPECT_EQ(boxes[0], "message Setup Error | Data checksum error");
  const uint64_t last = PackageFilePayloadOffsets("qvdoc_tess_eng").back();
  EXPECT_TRUE(run.Has("detail qvdoc_tess_eng.dat " + std::to_string(last))) << run.Dump();
  EXPECT_EQ(boxes[1].rfind("message Compare Error | ", 0), 0u) << boxes[1];
  EXPECT_NE(boxes[1].find(InstalledPath(lesson)), std::string::npos) << boxes[1];
  EXPECT_EXIT_CODE(run, 1);
}

TEST_F(Verify, APackageDirectoryThatDoesNotExistIsRefused) {
  const fs::path missing = machine_.Root() / "cdrom";
  const RunResult run =
      machine_.Run(kEnglish + Menu(kVerify) + "Enter\n" + kQuit, {missing.string() + "/"});
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Setup Error | Package directory ", 0), 0u) << boxes[0];
  // No progress line at all: the refusal comes before the first file is compared.
  EXPECT_EQ(run.Count("progress"), 0u) << run.Dump();
  EXPECT_EXIT_CODE(run, 1);
}

// A folder of the product itself ends the run with a single box. A missing shell folder, tested
// next, is reported and the comparison goes on.
TEST_F(Verify, AMissingProductDirectoryStopsBeforeAnyComparison) {
  fs::remove_all(machine_.Host("c:\\vad\\dicom\\UN"));
  const RunResult run = machine_.Run(kEnglish + Menu(kVerify) + "Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Setup Error | ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("c:\\vad\\dicom\\UN"), std::string::npos) << boxes[0];
  EXPECT_EQ(run.Count("progress"), 0u) << run.Dump();
}

TEST_F(Verify, AMissingDesktopFolderIsReportedAndEverythingStillCompared) {
  fs::remove_all(machine_.Desktop());
  const RunResult run = machine_.Run(kEnglish + Menu(kVerify) + "Enter\n" + kQuit);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Setup Error | ", 0), 0u) << boxes[0];
  // The bar ends where it does for an untouched installation, so the missing folder took nothing
  // out of the comparison.
  EXPECT_EQ(run.LastProgress(), VerifyPercent(0)) << run.Dump();
  EXPECT_EXIT_CODE(run, 1);
}

// Each box names its own folder: the second used to repeat the desktop's failure.
TEST_F(Verify, BothShellFoldersMissingAreEachNamed) {
  fs::remove_all(machine_.Desktop());
  fs::remove_all(machine_.QuickLaunch());
  const RunResult run = machine_.Run(kEnglish + Menu(kVerify) + "Enter Enter\n" + kQuit);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 2u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Setup Error | ", 0), 0u) << boxes[0];
  EXPECT_EQ(boxes[1].rfind("message Setup Error | ", 0), 0u) << boxes[1];
  // The order matters as well: the desktop is reported first and Quick Launch second.
  EXPECT_NE(boxes[0].find("Desktop"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("Quick Launch"), std::string::npos) << boxes[1];
  EXPECT_EQ(run.LastProgress(), VerifyPercent(0)) << run.Dump();
  EXPECT_EXIT_CODE(run, 1);
}

// Runs on a machine without the product, so the action must not depend on an earlier install. Its
// bar does reach 100, unlike the one after Verify.
TEST(DemoDatabase, InstallsThePackageFile) {
  Machine machine;
  const RunResult run = machine.Run(kEnglish + Menu(kDemoDatabase) + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has("choose Installing Demo Data Base and Studies ...")) << run.Dump();
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  EXPECT_EQ(run.LastProgress(), 100) << run.Dump();
  ExpectInstalled(machine, PackageEntries("qvdemodb_tess"));
  // Nothing of the product itself.
  ExpectAbsent(machine, PackageEntries("0"));
}

TEST(DemoDatabase, FindsThePackageFileInTheDirectoryGiven) {
  Machine machine;
  const fs::path packages = machine.Root() / "elsewhere";
  fs::create_directories(packages);
  fs::copy_file(BinDir() / "qvdemodb_tess.dat", packages / "qvdemodb_tess.dat");
  const RunResult run =
      machine.Run(kEnglish + Menu(kDemoDatabase) + kQuit, {packages.string() + "/"});
  EXPECT_EXIT_CODE(run, 0);
  ExpectInstalled(machine, PackageEntries("qvdemodb_tess"));
}

TEST(DemoDatabase, AnAbsentPackageFileIsReported) {
  Machine machine;
  // The directory exists and is merely empty. A directory that is missing altogether is a
  // different failure with a text of its own.
  const fs::path empty = machine.Root() / "empty";
  fs::create_directories(empty);
  const RunResult run =
      machine.Run(kEnglish + Menu(kDemoDatabase) + "Enter\n" + kQuit, {empty.string() + "/"});
  // The box has an empty title, hence the two spaces before the bar.
  EXPECT_TRUE(run.Has("message  | Demo Data Base package not present")) << run.Dump();
  EXPECT_EQ(run.Count("progress"), 0u) << run.Dump();
  // The action did not do what was asked, and a scripted run must be able to tell.
  EXPECT_EXIT_CODE(run, 1);
}

// The product folders come before the look for the package file: a c:\vad that cannot be made is
// what the operator reads, with the package file there or not, and an absent package file still
// leaves the folders made.
TEST(DemoDatabase, PreparesTheProductFoldersBeforeLookingForThePackageFile) {
  struct Case {
    const char* name;
    bool productIsAFile;
    bool packagePresent;
    // The complete transcript line of the one box expected, title and text together.
    const char* box;
  };
  const Case cases[] = {
      {"c:\\vad a file, package present", true, true,
       "message Setup Error | Error creating directory c:\\vad"},
      {"c:\\vad a file, package absent", true, false,
       "message Setup Error | Error creating directory c:\\vad"},
      {"package absent", false, false, "message  | Demo Data Base package not present"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case, so folders made in one cannot satisfy the checks of the next.
    Machine machine;
    const fs::path packages = machine.Root() / "elsewhere";
    fs::create_directories(packages);
    if (c.packagePresent) {
      fs::copy_file(BinDir() / "qvdemodb_tess.dat", packages / "qvdemodb_tess.dat");
    }
    if (c.productIsAFile) {
      // A plain file in the place of c:\vad makes it impossible to create the folder.
      WriteFile(machine.Product(), "not a folder");
    }
    const RunResult run =
        machine.Run(kEnglish + Menu(kDemoDatabase) + "Enter\n" + kQuit, {packages.string() + "/"});
    // Comparing the whole list checks the number of boxes and their text at once, so a second box
    // about the package file would fail here.
    EXPECT_EQ(run.Lines("message "), std::vector<std::string>{c.box}) << run.Dump();
    EXPECT_EQ(run.Count("progress"), 0u) << run.Dump();
    EXPECT_EXIT_CODE(run, 1);
    if (c.productIsAFile) {
      // The file in the way belongs to the operator: it must be neither deleted nor overwritten.
      EXPECT_EQ(ReadFile(machine.Product()), "not a folder");
    } else {
      for (const char* folder :
           {"c:\\vad\\sty", "c:\\vad\\dbase", "c:\\vad\\dicom\\dexarch\\images"}) {
        EXPECT_TRUE(fs::is_directory(machine.Host(folder))) << folder;
      }
    }
  }
}

// A damaged demo database is refused before the first study is written.
TEST(DemoDatabase, ADamagedPackageFileIsRefusedBeforeAnythingIsWritten) {
  Machine machine;
  const fs::path packages = machine.Root() / "elsewhere";
  fs::create_directories(packages);
  std::string bytes = ReadFile(BinDir() / "qvdemodb_tess.dat");
  // The second payload is damaged and the first left whole, so a copy that wrote each file as soon
  // as it was checked would already have written one. at() throws if the package has fewer than
  // two payloads.
  const uint64_t second = PackageFilePayloadOffsets("qvdemodb_tess").at(1);
  bytes[second] ^= 0x01;
  WriteFile(packages / "qvdemodb_tess.dat", bytes);
  const RunResult run =
      machine.Run(kEnglish + Menu(kDemoDatabase) + "Enter\n" + kQuit, {packages.string() + "/"});
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0], "message Setup Error | Data checksum error");
  // The detail line gives the offset of the damaged payload, not that of the start of the file.
  EXPECT_TRUE(run.Has("detail qvdemodb_tess.dat " + std::to_string(second))) << run.Dump();
  EXPECT_FALSE(fs::exists(machine.Product()));
  EXPECT_EXIT_CODE(run, 1);
}

}  // namespace
}  // namespace tess::e2e
