// Uninstall and the clinic name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Machine.h"
#include "Session.h"

namespace tess::e2e {
namespace {

// Drives the Uninstall and Edit Clinic Name entries of the main menu with key scripts, then checks
// the exit code, the transcript and what is left on the simulated drive. A script picks the
// language, opens a menu entry, answers its screens in the order they appear and quits, so an
// extra box needs an extra Enter or the later keys go to the wrong screen. The Uninstall cases
// start from an installed product and plant files in it before the run. The clinic name cases do
// without an installation and compare clinic.cnf byte for byte, since a failed or cancelled edit
// must leave it as it was.
const std::string kContinue = "Up Enter\n";

class Uninstall : public InstalledMachine {};

// Plants files on both sides of the line Uninstall draws: the data source and clinic.cnf must go
// with the programs, while the study and the unknown folder must stay with their contents.
TEST_F(Uninstall, RemovesProgramsAndShortcutsAndKeepsTheData) {
  WriteFile(machine_.Host("c:\\vad\\dicom\\US\\1.2.3\\IM0001.dcm"), "a patient's study");
  WriteFile(machine_.Host("c:\\vad\\odbc\\tess.dsn"), "data source");
  WriteFile(machine_.Host("c:\\vad\\clinic.cnf"), "Clinica\r\n");
  WriteFile(machine_.Host("c:\\vad\\own\\notes.txt"), "a folder the layout does not name");
  // Leaves the table file with read permission alone; the whole tbl folder is still expected to be
  // gone, so a read-only file must not stop the deletion.
  fs::permissions(machine_.Host("c:\\vad\\tbl\\ob\\t00.tbl"), fs::perms::owner_read);
  // A folder named much like the desktop shortcuts. It has to be the one thing left on the
  // desktop, which shows that removing shortcuts spares folders.
  fs::create_directories(machine_.Desktop() / "TESSELORA.old");
  const fs::path registration = machine_.DriveC() / "Windows" / "Registry" / "CLSID" /
                                (std::string(kSampleComponentClsid) + ".reg");
  // Checked before the run, because the file's absence afterwards proves an unregistration only if
  // it was there to begin with.
  ASSERT_TRUE(fs::exists(registration));

  // One kContinue for each of the two questions; the second is asked only after the first is
  // accepted.
  const RunResult run = machine_.Run(kEnglish + Menu(kUninstall) + kContinue + kContinue + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(
      run.Has("choose  Warning: This procedure will erase all programs |  Continue |  "
              "Return to menu"))
      << run.Dump();
  EXPECT_TRUE(
      run.Has("choose  Do you really want to erase all programs? |  Continue |  Return "
              "to menu"))
      << run.Dump();
  EXPECT_TRUE(run.Has("choose Uninstalling Tesselora ...")) << run.Dump();
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();

  ASSERT_TRUE(fs::is_directory(machine_.Product()));
  // Folders may remain in the product root but files may not, so the clinic.cnf planted above has
  // to be gone too.
  for (const auto& item : fs::directory_iterator(machine_.Product())) {
    EXPECT_TRUE(item.is_directory()) << item.path() << " is left in the product root";
  }
  for (const char* gone : {"spool", "swp", "tbl", "doc", "odbc"}) {
    EXPECT_FALSE(fs::exists(machine_.Product() / gone)) << gone;
  }
  for (const char* kept : {"sty", "d_sty", "dbase", "d_dbase", "qv5", "d_qv5", "aux1", "aux2",
                           "media", "dicom", "own"}) {
    EXPECT_TRUE(fs::is_directory(machine_.Product() / kept)) << kept;
  }
  EXPECT_EQ(ReadFile(machine_.Host("c:\\vad\\dicom\\US\\1.2.3\\IM0001.dcm")), "a patient's study");
  EXPECT_EQ(ReadFile(machine_.Host("c:\\vad\\own\\notes.txt")),
            "a folder the layout does not name");
  ExpectInstalled(machine_, PackageEntries("11"));  // DICOM folders keep their files

  const auto desktop = Snapshot(machine_.Desktop());
  ASSERT_EQ(desktop.size(), 1u);
  EXPECT_EQ(desktop[0].first, "TESSELORA.old");
  EXPECT_TRUE(Snapshot(machine_.QuickLaunch()).empty());
  EXPECT_FALSE(fs::exists(registration));
}

TEST_F(Uninstall, DeclinedAtEitherQuestionLeavesTheDiskUntouched) {
  const auto product = Snapshot(machine_.Product());
  const auto desktop = Snapshot(machine_.Desktop());
  // Four visits in one run: Enter and then Esc at the first question, then the same two answers at
  // the second, after continuing past the first. A declined question leads back to the main menu,
  // where the next Menu() keys start.
  const RunResult run = machine_.Run(kEnglish + Menu(kUninstall) + "Enter\n" + Menu(kUninstall) +
                                     "Esc\n" + Menu(kUninstall) + kContinue + "Enter\n" +
                                     Menu(kUninstall) + kContinue + "Esc\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("choose Uninstalling"), 0u) << run.Dump();
  EXPECT_EQ(Snapshot(machine_.Product()), product);
  EXPECT_EQ(Snapshot(machine_.Desktop()), desktop);
}

// A file in the component's place that is not the product's own: Uninstall names it in a box and
// never loads it (the recording component logs any load), then goes on and deletes it with the
// root's other files. The registration the product made stays, as nothing unregistered it.
TEST_F(Uninstall, AComponentPutThereBySomeoneElseIsNamedAndNeverLoaded) {
  const fs::path component = machine_.Host("c:\\vad\\zylrend.ax");
  const std::string own = ReadFile(component);
  const std::string recording = ReadFile(RECORDING_COMPONENT_FILE);
  const fs::path log = machine_.Root() / "component.log";
  // The setting stays in the machine's environment for all the runs below, the reinstalling ones
  // included, which is why the log is removed just before each uninstall.
  machine_.Set("TESS_TEST_COMPONENT_LOG", log.string());
  const fs::path registration = machine_.DriveC() / "Windows" / "Registry" / "CLSID" /
                                (std::string(kSampleComponentClsid) + ".reg");
  const fs::path outside = machine_.Root() / "outside.ax";
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* box;
  };
  // The size is reported ahead of the contents, so the second case keeps the length to get as far
  // as the byte comparison. The link leads to the same bytes as the first case, yet expects the
  // compare error and not the size message.
  const Case cases[] = {
      {"another component", [&] { WriteFile(component, recording); },
       "message Setup Error | File c:\\vad\\zylrend.ax doesn't match size of original"},
      {"the right size with other bytes",
       [&] {
         std::string bytes = own;
         // XOR with a nonzero value is certain to change the byte (0x00 becomes 0x5A, 0x5A becomes
         // 0x00) and keeps the length.
         bytes[bytes.size() / 2] ^= 0x5A;
         WriteFile(component, bytes);
       },
       "message Setup Error | File c:\\vad\\zylrend.ax compare error"},
      {"a link to a component",
       [&] {
         WriteFile(outside, recording);
         // create_symlink fails when the name is taken, so the installed component has to go
         // first.
         fs::remove(component);
         fs::create_symlink(outside, component);
       },
       "message Setup Error | File c:\\vad\\zylrend.ax compare error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fs::exists(registration));
    c.plant();
    fs::remove(log);
    // The Enter after the two confirmations closes the error box; without it the keys of kQuit
    // would be spent on the box.
    const RunResult run =
        machine_.Run(kEnglish + Menu(kUninstall) + kContinue + kContinue + "Enter\n" + kQuit);
    EXPECT_EXIT_CODE(run, 1);
    EXPECT_EQ(run.Lines("message"), std::vector<std::string>{c.box}) << run.Dump();
    EXPECT_FALSE(fs::exists(log)) << "the planted file was loaded: " << ReadFile(log);
    // exists() follows links and is false for a dangling one, so is_symlink() is asked as well to
    // be sure the link itself is gone.
    EXPECT_FALSE(fs::exists(component) || fs::is_symlink(component));
    EXPECT_TRUE(fs::exists(registration)) << "nothing was unregistered";
    if (fs::exists(outside)) {
      EXPECT_EQ(ReadFile(outside), recording);
    }
    // Puts back the product's own component and the rest of the programs, as the next case again
    // needs something to uninstall.
    ASSERT_EQ(machine_.Run(kEnglish + InstallKeys() + kQuit).exitCode, 0);
  }
}

// On an empty machine both questions are still asked and answered, and finding nothing to delete
// counts as success, not as an error.
TEST(UninstallWithoutProduct, GoesThroughQuietly) {
  Machine machine;
  const RunResult run = machine.Run(kEnglish + Menu(kUninstall) + kContinue + kContinue + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
}

TEST(UninstallInSpanish, TheStatusLineIsSpanishToo) {
  Machine machine;
  const RunResult run = machine.Run(kSpanish + Menu(kUninstall) + kContinue + kContinue + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  const std::vector<std::string> statuses = run.Lines("choose Desinstalando");
  ASSERT_EQ(statuses.size(), 1u) << run.Dump();
  EXPECT_EQ(statuses[0], "choose Desinstalando Tesselora ...");
}

// The clinic name needs only the product's main program to be there.
class ClinicName : public ::testing::Test {
 protected:
  // The contents do not matter to these cases: a few bytes under the program's name are enough to
  // open the form.
  void SetUp() override { WriteFile(machine_.Host("c:\\vad\\qvb.exe"), "program"); }
  fs::path File() const { return machine_.Host("c:\\vad\\clinic.cnf"); }
  Machine machine_;
};

TEST_F(ClinicName, SaveWritesOneLine) {
  // Quoted text is typed into the field, Tab moves on to Save and Enter presses it. A second Tab
  // would reach Cancel, as the next test uses.
  const RunResult run =
      machine_.Run(kEnglish + Menu(kClinicName) + "\"Clínica Central\" Tab Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has("form Edit Clinic Name | ")) << run.Dump();
  EXPECT_TRUE(run.Has("form-end 2 | Clínica Central")) << run.Dump();
  // The transcript is UTF-8, but the file holds the í as the single byte A1, its place in the DOS
  // code pages 437 and 850. The escape ends before the n, which is not a hexadecimal digit.
  EXPECT_EQ(ReadFile(File()), "Cl\xA1nica Central\r\n");
}

TEST_F(ClinicName, CancelEscapeAndEnterInTheFieldKeepTheFile) {
  // The form shows the first line alone, and a save writes one line back. The second line
  // therefore gives away a save even if the name came out unchanged.
  WriteFile(File(), "Old Name\r\nsecond line\r\n");
  const RunResult run = machine_.Run(kEnglish + Menu(kClinicName) + "\" edited\" Tab Tab Enter\n" +
                                     Menu(kClinicName) + "\" edited\" Esc\n" + Menu(kClinicName) +
                                     "\" edited\" Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("form Edit Clinic Name | Old Name"), 3u) << run.Dump();
  EXPECT_EQ(ReadFile(File()), "Old Name\r\nsecond line\r\n");
}

// The name has 39 characters and is already cut when the form opens:
// "Clinica_de_Ecografia_Avanzada" is 29, and "_del_Norte" is lost. Saving without typing writes
// the cut name and drops the second line.
TEST_F(ClinicName, ALongNameIsCutAtTwentyNineCharacters) {
  WriteFile(File(), "Clinica_de_Ecografia_Avanzada_del_Norte\r\nsecond line\r\n");
  const RunResult run = machine_.Run(kEnglish + Menu(kClinicName) + "Tab Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has("form Edit Clinic Name | Clinica_de_Ecografia_Avanzada")) << run.Dump();
  EXPECT_EQ(ReadFile(File()), "Clinica_de_Ecografia_Avanzada\r\n");
}

TEST_F(ClinicName, AFileThatCannotBeWrittenIsReportedAndKept) {
  WriteFile(File(), "Old Name\r\n");
  fs::permissions(File(), fs::perms::owner_read);
  // The first Enter presses Save, the second closes the error box.
  const RunResult run =
      machine_.Run(kEnglish + Menu(kClinicName) + "\" edited\" Tab Enter Enter\n" + kQuit);
  EXPECT_TRUE(run.Has("message  | Error creating clinic.cnf")) << run.Dump();
  EXPECT_EQ(ReadFile(File()), "Old Name\r\n");
  EXPECT_EXIT_CODE(run, 1);  // the name asked for was not saved
}

// A workstation whose disk another program keeps full: the save fails, the box says the file was
// left as it was, and it was.
TEST_F(ClinicName, ASaveOnAFullDiskKeepsTheOldName) {
  WriteFile(File(), "Clinica del Norte\r\n");
  machine_.Set("TESS_DISK_FREE", "0");
  const RunResult run =
      machine_.Run(kEnglish + Menu(kClinicName) + "\" edited\" Tab Enter Enter\n" + kQuit);
  // The form itself ends normally with the edited name; the failure comes later, when the file is
  // written.
  EXPECT_TRUE(run.Has("form-end 2 | Clinica del Norte edited")) << run.Dump();
  EXPECT_TRUE(run.Has("message  | Error creating clinic.cnf")) << run.Dump();
  EXPECT_EQ(ReadFile(File()), "Clinica del Norte\r\n");
  // The comparison is of whole lists, in the order Snapshot gives them, so one extra file in the
  // product folder would fail it.
  const std::vector<std::pair<std::string, std::string>> left = {
      {"clinic.cnf", "Clinica del Norte\r\n"}, {"qvb.exe", "program"}};
  EXPECT_EQ(Snapshot(machine_.Product()), left) << "no temporary file is left beside it";
  EXPECT_EXIT_CODE(run, 1);
}

TEST_F(ClinicName, SpanishShowsTheSpanishTitle) {
  const RunResult run = machine_.Run(kSpanish + Menu(kClinicName) + "Esc\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has("form Editar el Nombre de la Clínica | ")) << run.Dump();
  EXPECT_FALSE(fs::exists(File()));
}

TEST(ClinicNameWithoutProduct, AsksToInstallFirst) {
  Machine machine;
  // The Enter closes the box that appears in place of the form.
  const RunResult run = machine.Run(kEnglish + Menu(kClinicName) + "Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 1);  // no name could be edited
  EXPECT_TRUE(run.Has("message  | Install Tesselora first")) << run.Dump();
  // The prefix covers both "form" and "form-end" lines, so the form neither opened nor closed.
  EXPECT_EQ(run.Count("form"), 0u) << run.Dump();
  EXPECT_FALSE(fs::exists(machine.Host("c:\\vad\\clinic.cnf")));
}

}  // namespace
}  // namespace tess::e2e
