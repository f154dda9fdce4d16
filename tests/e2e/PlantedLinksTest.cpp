// Links planted in an installed product by someone who may write there but should not reach
// beyond it: the program, run with administrator rights, must never write, create or delete
// through one. Each case installs, plants, runs one action and checks the planted place and the
// link's target, which must be exactly as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "Machine.h"
#include "Session.h"

namespace tess::e2e {
namespace {

const std::string kContinue = "Up Enter\n";
const std::string kCloseBox = "Enter\n";

struct Action {
  const char* name;
  std::string keys;  // after the language, before Quit
};

const Action kInstallAgain{"Install", Menu(kInstall)};
const Action kResetAnatomyDeck{"Reset Anatomy Deck presets", Menu(kResetAnatomy) + kContinue};
const Action kResetAllPresets{"Reset all presets", Menu(kResetAll) + kContinue};
const Action kSelectStandardComposite{"Select Ultrasound Scanner",
                                      Menu(kSelectScanner) + "Enter\n"};
const Action kUninstallTwice{"Uninstall", Menu(kUninstall) + kContinue + kContinue};
const Action kVerifyAll{"Verify", Menu(kVerify)};
const Action kEditClinicName{"Edit Clinic Name", Menu(kClinicName)};

class PlantedLinks : public InstalledMachine {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstalledMachine::SetUp());
    outside_ = machine_.Root() / "outside";
    WriteFile(outside_ / "target.txt", "a file outside the product");
    fs::permissions(outside_ / "target.txt",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directories(outside_ / "folder");
    WriteFile(outside_ / "folder" / "system.dll", "a system file");
  }

  RunResult RunAction(const Action& action, bool box) {
    return machine_.Run(kEnglish + action.keys + (box ? kCloseBox : "") + kQuit);
  }

  fs::path outside_;
};

enum class Planted { FileLink, DanglingLink, FolderLink };

struct FileCase {
  Action action;
  const char* file;     // the file the action writes (or deletes), in c:\vad
  const char* package;  // the factory copy it must hold afterwards; null: deleted
  const char* entry;
};

const FileCase kFileCases[] = {
    {kInstallAgain, "qvcore.dll", "0", "qvcore.dll"},
    {kResetAnatomyDeck, "anatreg3.cnf", "14", "anatreg3.cnf"},
    {kResetAllPresets, "qvb.cnf", "13", "qvb.cnf"},
    {kSelectStandardComposite, "stygrab1.cnf", "14", "scstdc.cnf"},
    {kUninstallTwice, "qvb.exe", nullptr, nullptr},
};

// A link in the place of a product file: the link goes, a plain file with the factory bytes
// takes its place (or nothing, for Uninstall), and the target is left exactly as it was (a
// read-only target is not made writable; a dangling link creates nothing).
TEST_F(PlantedLinks, AFileLinkIsReplacedNeverWrittenThrough) {
  const std::pair<Planted, const char*> kinds[] = {{Planted::FileLink, "file link"},
                                                   {Planted::DanglingLink, "dangling link"},
                                                   {Planted::FolderLink, "folder link"}};
  for (const FileCase& c : kFileCases) {
    for (const auto& [kind, kindName] : kinds) {
      SCOPED_TRACE(std::string(c.action.name) + ", " + c.file + " a " + kindName);
      const fs::path planted = machine_.Product() / c.file;
      fs::remove(planted);
      const fs::path target = kind == Planted::FileLink       ? outside_ / "target.txt"
                              : kind == Planted::DanglingLink ? outside_ / "created.txt"
                                                              : outside_ / "folder";
      fs::create_symlink(target, planted);
      const auto before = Tree(outside_);

      const RunResult run = RunAction(c.action, false);
      EXPECT_EXIT_CODE(run, 0);
      EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
      EXPECT_EQ(Tree(outside_), before) << "the link's target was changed";
      if (c.package != nullptr) {
        EXPECT_FALSE(fs::is_symlink(planted));
        EXPECT_TRUE(fs::is_regular_file(planted));
        EXPECT_EQ(ReadFile(planted), ReadFile(EntryNamed(c.package, c.entry).source));
      } else if (kind != Planted::FolderLink) {
        // A link that stands for a folder is a folder to Uninstall, which keeps folders.
        EXPECT_FALSE(fs::is_symlink(planted));
        EXPECT_FALSE(fs::exists(planted));
      }
      if (c.package == nullptr) {
        // Uninstalled: the next case needs the product again.
        fs::remove(planted);
        ASSERT_EQ(machine_.Run(kEnglish + InstallKeys() + kQuit).exitCode, 0);
      }
    }
  }
}

struct FolderCase {
  Action action;        // up to the refusal: an action refused before it asks asks nothing
  const char* folder;   // made a link to a folder outside, below c:\vad (or c:\vad itself)
  const char* message;  // the box, a prefix of its line
};

const Action kRefusedResetAnatomyDeck{"Reset Anatomy Deck presets", Menu(kResetAnatomy)};
const Action kRefusedResetAllPresets{"Reset all presets", Menu(kResetAll)};
const Action kRefusedSelectScanner{"Select Ultrasound Scanner", Menu(kSelectScanner)};

const FolderCase kFolderCases[] = {
    {kInstallAgain, "c:\\vad\\dicom",
     "message Setup Error | Error creating directory c:\\vad\\dicom"},
    {kInstallAgain, "c:\\vad\\aux1\\plugins",
     "message Setup Error | Error creating directory for file c:\\vad\\aux1\\plugins\\"},
    {kResetAllPresets, "c:\\vad\\sty\\colors",
     "message Setup Error | Error creating directory for file c:\\vad\\sty\\colors\\default.cnf"},
    {kInstallAgain, "c:\\vad", "message Setup Error | Error creating directory c:\\vad"},
    {kRefusedResetAnatomyDeck, "c:\\vad", "message Setup Error | Error creating directory c:\\vad"},
    {kRefusedResetAllPresets, "c:\\vad", "message Setup Error | Error creating directory c:\\vad"},
    {kRefusedSelectScanner, "c:\\vad", "message Setup Error | Error creating directory c:\\vad"},
    {kVerifyAll, "c:\\vad", "message Setup Error | Error verifying directory c:\\vad"},
    {kUninstallTwice, "c:\\vad", "message Setup Error | Error verifying directory c:\\vad"},
    {kEditClinicName, "c:\\vad", "message  | Install Tesselora first"},
};

// A folder that is a link, below c:\vad or c:\vad itself, is refused with the text that folder
// gives when it cannot be made or found; nothing is written, created or deleted at its target
// (which here holds the product's own files, as a system folder would hold others).
TEST_F(PlantedLinks, ALinkedFolderIsRefusedAndItsTargetUntouched) {
  for (const FolderCase& c : kFolderCases) {
    SCOPED_TRACE(std::string(c.action.name) + ", " + c.folder + " a folder link");
    const fs::path folder = machine_.Host(c.folder);
    const fs::path target = outside_ / ("moved-" + folder.filename().string());
    fs::rename(folder, target);
    fs::create_symlink(target, folder);
    const auto before = Tree(outside_);

    const RunResult run = RunAction(c.action, true);
    EXPECT_EXIT_CODE(run, 1);
    const std::vector<std::string> boxes = run.Lines("message");
    EXPECT_EQ(boxes.size(), 1u) << run.Dump();
    EXPECT_EQ(boxes.empty() ? std::string::npos : boxes[0].rfind(c.message, 0), 0u) << run.Dump();
    EXPECT_EQ(Tree(outside_), before) << "something was changed through the link";
    EXPECT_TRUE(fs::is_symlink(folder));

    fs::remove(folder);
    fs::rename(target, folder);
  }
}

}  // namespace
}  // namespace tess::e2e
