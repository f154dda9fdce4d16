// The preset actions of the main menu on an installed product.
#include <gtest/gtest.h>

#include "Machine.h"
#include "SampleProduct.h"
#include "Session.h"

namespace tess::e2e {
namespace {

// Confirmation choosers start on "Return to menu": Up Enter continues, Enter alone declines.
const std::string kContinue = "Up Enter\n";
const std::string kDecline = "Enter\n";

class Presets : public InstalledMachine {
 protected:
  fs::path File(const char* name) const { return machine_.Host(std::string("c:\\vad\\") + name); }
  // Reads the file the package was packed from, not an installed copy, so the expected bytes do
  // not depend on the installer under test.
  std::string Factory(const char* package, const char* name) const {
    return ReadFile(EntryNamed(package, name).source);
  }
};

TEST_F(Presets, ResetAnatomyDeckRestoresBothFiles) {
  WriteFile(File("anatreg3.cnf"), "edited");
  WriteFile(File("anatrel3.cnf"), "edited");
  // A control: qvb.cnf belongs to package 13, which the Anatomy Deck reset must leave alone, so
  // the edit has to survive.
  WriteFile(File("qvb.cnf"), "edited");
  const RunResult run = machine_.Run(kEnglish + Menu(kResetAnatomy) + kContinue + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(
      run.Has("choose  Warning: This procedure will replace Anatomy Deck presets with "
              "factory defaults | Continue | Return to menu"))
      << run.Dump();
  EXPECT_EQ(ReadFile(File("anatreg3.cnf")), Factory("14", "anatreg3.cnf"));
  EXPECT_EQ(ReadFile(File("anatrel3.cnf")), Factory("14", "anatrel3.cnf"));
  EXPECT_EQ(ReadFile(File("qvb.cnf")), "edited");
}

TEST_F(Presets, DeclinedOrEscapedResetsChangeNothing) {
  WriteFile(File("anatreg3.cnf"), "edited");
  WriteFile(File("qvb.cnf"), "edited");
  // Taken after the edits, so a reset that went ahead would show as a difference by restoring the
  // factory bytes.
  const auto before = Snapshot(machine_.Product());
  // Six visits in one run: each reset is declined with Enter and left with Esc, then the scanner
  // chooser is left with Esc and through its last row, which End reaches and which selects no
  // preset.
  const RunResult run =
      machine_.Run(kEnglish + Menu(kResetAnatomy) + kDecline + Menu(kResetAnatomy) + "Esc\n" +
                   Menu(kResetAll) + kDecline + Menu(kResetAll) + "Esc\n" + Menu(kSelectScanner) +
                   "Esc\n" + Menu(kSelectScanner) + "End Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  EXPECT_EQ(Snapshot(machine_.Product()), before);
}

TEST_F(Presets, ResetAllOverwritesEveryPresetEvenReadOnlyOnes) {
  WriteFile(File("qvb.cnf"), "edited");
  // Removes the write bits and keeps the read bits, so the test can still read the file afterwards
  // while the reset has to get past the protection.
  fs::permissions(File("qvb.cnf"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // One edited file from each package the reset draws on: qvb.cnf comes from 13, anatrel3.cnf from
  // 14.
  WriteFile(File("anatrel3.cnf"), "edited");
  const RunResult run = machine_.Run(kEnglish + Menu(kResetAll) + kContinue + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(
      run.Has("choose  Warning: This procedure will replace ALL configurations with "
              "factory defaults | Continue | Return to menu"))
      << run.Dump();
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  ExpectInstalled(machine_, PackageEntries("13"));
  ExpectInstalled(machine_, PackageEntries("14"));
}

TEST_F(Presets, SelectScannerWritesTheChosenPreset) {
  // The chooser starts on its first row, so the number of Downs picks the preset: none gives
  // scstdc.cnf, one scstds.cnf, two sctera.cnf and three sctrain.cnf. Whichever is chosen is
  // installed under the one name stygrab1.cnf.
  const RunResult run =
      machine_.Run(kEnglish + Menu(kSelectScanner) + "Down Down Down Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(ReadFile(File("stygrab1.cnf")), Factory("14", "sctrain.cnf"));
  // Not Terason: the desktop shortcuts stay.
  EXPECT_TRUE(fs::is_regular_file(machine_.Desktop() / "TESSELORA.lnk"));
}

// The disk fills while the new preset is written (it takes 100 of its 1168 bytes): the copy is
// reported and the preset in use stays, byte for byte, with nothing left beside it.
TEST_F(Presets, ASelectionOnAFullDiskKeepsThePresetInUse) {
  const auto before = Snapshot(machine_.Product());
  machine_.Set("TESS_DISK_FREE", "100");
  // The last Enter before kQuit closes the error box.
  const RunResult run =
      machine_.Run(kEnglish + Menu(kSelectScanner) + "Down Down Down Enter\n" + "Enter\n" + kQuit);
  EXPECT_TRUE(run.Has("message Setup Error | Error writing file c:\\vad\\stygrab1.cnf"))
      << run.Dump();
  // scstdc.cnf is the preset the installation left in use; the one asked for here was sctrain.cnf.
  EXPECT_EQ(ReadFile(File("stygrab1.cnf")), Factory("14", "scstdc.cnf"));
  EXPECT_EQ(Snapshot(machine_.Product()), before);
  EXPECT_EXIT_CODE(run, 1);
}

TEST_F(Presets, TerasonRemovesTheDesktopShortcutsAndLaterInstallsMakeNone) {
  fs::create_directories(machine_.Desktop() / "TESSELORA.old");  // a folder is never touched
  // Install follows in the same run on purpose: the choice of Terason is remembered while the
  // program runs, and it must keep Install from making the desktop shortcuts again.
  const RunResult run =
      machine_.Run(kEnglish + Menu(kSelectScanner) + "Down Down Enter\n" + Menu(kInstall) + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(ReadFile(File("stygrab1.cnf")), Factory("14", "sctera.cnf"));
  EXPECT_FALSE(fs::exists(machine_.Desktop() / "TESSELORA.lnk"));
  EXPECT_FALSE(fs::exists(machine_.Desktop() / "TESSELORA Solo 3D.lnk"));
  EXPECT_TRUE(fs::is_directory(machine_.Desktop() / "TESSELORA.old"));
  // Terason affects the desktop alone; the quick launch shortcuts stay.
  EXPECT_TRUE(fs::is_regular_file(machine_.QuickLaunch() / "Shortcut to MEDIA.lnk"));

  // A new run starts without the flag: Install makes the desktop shortcuts again.
  const RunResult again = machine_.Run(kEnglish + Menu(kInstall) + kQuit);
  EXPECT_EXIT_CODE(again, 0);
  EXPECT_TRUE(fs::is_regular_file(machine_.Desktop() / "TESSELORA.lnk"));
}

TEST_F(Presets, AnotherScannerAfterTerasonLetsInstallMakeDesktopShortcutsAgain) {
  // Terason first, then the second row: the later choice is the one Install goes by, so the
  // shortcuts removed by the first are made again.
  const RunResult run =
      machine_.Run(kEnglish + Menu(kSelectScanner) + "Down Down Enter\n" + Menu(kSelectScanner) +
                   "Down Enter\n" + Menu(kInstall) + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(ReadFile(File("stygrab1.cnf")), Factory("14", "scstds.cnf"));
  EXPECT_TRUE(fs::is_regular_file(machine_.Desktop() / "TESSELORA.lnk"));
  EXPECT_TRUE(fs::is_regular_file(machine_.Desktop() / "TESSELORA Solo 3D.lnk"));
}

TEST_F(Presets, SpanishPresetsUseTheSameNames) {
  WriteFile(File("anatreg3.cnf"), "edited");
  const RunResult run = machine_.Run(kSpanish + Menu(kResetAnatomy) + kContinue + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(
      run.Has("choose Atención: Este proceso pone los presets del Anatomy Deck en su valor "
              "original | Continuar | Volver al menú"))
      << run.Dump();
  // Spanish takes its presets from package 15 where English uses 14; the installed file names are
  // the same.
  EXPECT_EQ(ReadFile(File("anatreg3.cnf")), Factory("15", "anatreg3.cnf"));
  EXPECT_EQ(ReadFile(File("anatrel3.cnf")), Factory("15", "anatrel3.cnf"));
}

TEST(PresetsWithoutProduct, AMissingDirectoryIsShownAndNothingAsked) {
  Machine machine;
  // A plain file holds the name, so the sty folder cannot be created. The failure has to come
  // before the warning is asked, which is why the script has a single Enter, for the box, and no
  // confirmation.
  WriteFile(machine.Host("c:\\vad\\sty"), "a plain file where a folder belongs");
  const RunResult run = machine.Run(kEnglish + Menu(kResetAll) + "Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Setup Error | ", 0), 0u) << boxes[0];
  EXPECT_EQ(run.Count("choose  Warning"), 0u) << run.Dump();
}

// A presets package that cannot be loaded is shown in the box, and the transcript names it and
// its payload's offset as for every other package.
TEST(PresetsWithDamagedPackage, TheTranscriptNamesThePackageAndItsOffset) {
  struct Case {
    const char* action;
    std::string keys;
    int damaged;
  };
  // Reset all needs both packages, 13 and 14, so damage to either one must be reported. The other
  // two actions are tried with 14, the English presets.
  const Case cases[] = {
      {"reset all, factory presets", Menu(kResetAll) + kContinue, 13},
      {"reset all, English presets", Menu(kResetAll) + kContinue, 14},
      {"Anatomy Deck, English presets", Menu(kResetAnatomy) + kContinue, 14},
      {"scanner preset, English presets", Menu(kSelectScanner) + "Enter\n", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // A fresh machine for each case, with no product installed: the damaged package is met without
    // one.
    Machine machine;
    const fs::path program = ProgramWithDamagedPackage(machine, c.damaged);
    // An empty path means the damaged copy could not be made; going on would test nothing.
    ASSERT_FALSE(program.empty());
    machine.SetProgram(program);
    const RunResult run = machine.Run(kEnglish + c.keys + kQuit);
    const std::vector<std::string> boxes = run.Lines("message ");
    ASSERT_EQ(boxes.size(), 1u) << run.Dump();
    EXPECT_EQ(boxes[0], "message Setup Error | Data checksum error");
    uint64_t offset = 0;
    // Filled in because BuiltinPayload returns both values; the transcript line carries the offset
    // alone.
    uint64_t size = 0;
    BuiltinPayload(c.damaged, offset, size);
    // Compares the whole list, so exactly one detail line may appear: for package 14 it is "detail
    // package 14 " followed by the offset of its payload.
    EXPECT_EQ(run.Lines("detail "),
              std::vector<std::string>{"detail package " + std::to_string(c.damaged) + " " +
                                       std::to_string(offset)})
        << run.Dump();
  }
}

}  // namespace
}  // namespace tess::e2e
