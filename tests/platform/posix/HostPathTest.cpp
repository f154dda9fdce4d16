// How the simulated host turns Windows names into host paths.
#include "platform/posix/HostPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace tess::platform::posix {
namespace {

using testing::TestFolder;

// Each test gets its own folder_ and so its own drive c:. DriveC() reads the variable afresh and
// needs it set, since a std::string cannot be built from null; a test that removes TESS_DRIVE_C
// must not call it afterwards.
class HostPathTest : public ::testing::Test {
 protected:
  // The host folder of drive c: in this test.
  std::string DriveC() const { return std::getenv("TESS_DRIVE_C"); }
  // Folds the result and the path into one string. Host paths start with "/", so "<not found>"
  // cannot be mistaken for one, and a single comparison checks both.
  std::string Map(const char* windowsPath, Lookup lookup = Lookup::Existing) {
    std::string host;
    return ToHostPath(windowsPath, lookup, host) ? host : "<not found>";
  }

  TestFolder folder_;
};

TEST_F(HostPathTest, DrivesSeparatorsAndRelativeNames) {
  struct Case {
    const char* windows;
    const char* underC;  // expected host path below drive c:'s folder, or null for z:
    const char* host;    // expected host path when not below c:
  };
  // Runs of separators collapse and a trailing one is dropped. Names without a drive, and "c:vad"
  // without a separator, all start at the root of c:. In "c:\a\.\b\..\c" the dot is skipped and
  // ".." takes back "b", which leaves "/a/c". Drive z: is the host's own root.
  const Case cases[] = {
      {"c:\\vad\\dicom", "/vad/dicom", nullptr},
      {"C:/vad/dicom", "/vad/dicom", nullptr},
      {"c:\\\\vad//\\dicom\\", "/vad/dicom", nullptr},
      {"\\vad\\dicom", "/vad/dicom", nullptr},
      {"vad\\dicom", "/vad/dicom", nullptr},
      {"c:vad", "/vad", nullptr},
      {"c:\\", "", nullptr},
      {"c:\\a\\.\\b\\..\\c", "/a/c", nullptr},
      {"c:\\..\\..\\escape", "/escape", nullptr},  // never above the drive's folder
      {"z:\\tmp", nullptr, "/tmp"},
      {"Z:/", nullptr, "/"},
      {"z:\\usr\\..\\etc", nullptr, "/etc"},
  };
  for (const Case& c : cases) {
    std::string expected = c.underC != nullptr ? DriveC() + c.underC : c.host;
    EXPECT_EQ(Map(c.windows), expected) << c.windows;
  }
}

// Covers a drive letter without a setting, a drive that is no letter, and an empty name, then
// gives d: a folder in several ways.
TEST_F(HostPathTest, ADriveWithoutAFolderIsNotFound) {
  EXPECT_EQ(Map("d:\\x"), "<not found>");
  EXPECT_EQ(Map("1:\\x"), "<not found>");
  EXPECT_EQ(Map(""), "<not found>");
  std::string d = folder_.HostFile("drive_d");
  testing::SetHostVariable("TESS_DRIVE_D", d.c_str());
  EXPECT_EQ(Map("D:\\x"), d + "/x");
  EXPECT_TRUE(std::filesystem::is_directory(d)) << "a drive's folder is made when missing";
  // A relative folder is taken from the working directory at the time the settings are read.
  std::string original = std::filesystem::current_path().string();
  // The working directory belongs to the whole process. It is changed only while the setting is
  // read and put back before the lookup, so a relative folder resolved at lookup time would give a
  // different path and fail the check.
  ASSERT_EQ(chdir(folder_.HostFile("").c_str()), 0);
  // Asked back from the system, because its spelling can differ from the name given to chdir when
  // a link is involved.
  std::string settingDirectory = std::filesystem::current_path().string();
  testing::SetHostVariable("TESS_DRIVE_D", "relative_d");
  ASSERT_EQ(chdir(original.c_str()), 0);
  EXPECT_EQ(Map("d:\\x"), settingDirectory + "/relative_d/x");
  // An empty value counts as no folder, just like an unset one.
  testing::SetHostVariable("TESS_DRIVE_D", "");
  EXPECT_EQ(Map("d:\\x"), "<not found>");
}

TEST_F(HostPathTest, NamesWindowsRefusesAreRefused) {
  // The last name holds a real tab character, which stands for the control characters.
  for (const char* name :
       {"c:\\a?b", "c:\\dir*\\x", "c:\\a<b", "c:\\a>b", "c:\\a|b", "c:\\a\"b", "c:\\tab\there"}) {
    EXPECT_EQ(Map(name, Lookup::ForCreation), "<not found>") << name;
  }
  // The file does not exist, yet the default lookup still maps it; a refusal is about the
  // characters in a name and not about a missing file.
  EXPECT_EQ(Map("c:\\a b.c-d_e(1)[2]{3}~$!#%&'+,;=@^`"),
            DriveC() + "/a b.c-d_e(1)[2]{3}~$!#%&'+,;=@^`");
}

TEST_F(HostPathTest, LookupMatchesExactlyFirstThenIgnoringCase) {
  // The two "twin" folders differ only in case, so this test needs a host file system that tells
  // case apart.
  std::filesystem::create_directories(DriveC() + "/Vad/Doc");
  std::filesystem::create_directories(DriveC() + "/twin/DOC");
  std::filesystem::create_directories(DriveC() + "/twin/doc");
  struct Case {
    const char* windows;
    const char* underC;
  };
  const Case cases[] = {
      {"c:\\VAD\\doc\\new.txt", "/Vad/Doc/new.txt"},  // the missing leaf keeps its case
      {"c:\\vad\\DOC", "/Vad/Doc"},
      {"c:\\twin\\doc", "/twin/doc"},
      {"c:\\twin\\DOC", "/twin/DOC"},
      {"c:\\twin\\Doc", "/twin/DOC"},  // of several, the same one every time
      {"c:\\New\\Below", "/New/Below"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Map(c.windows, Lookup::ForCreation), DriveC() + c.underC) << c.windows;
    // Lookup::Existing gives the same path even where the leaf is missing, so success from
    // ToHostPath does not prove that the file exists.
    EXPECT_EQ(Map(c.windows, Lookup::Existing), DriveC() + c.underC) << c.windows;
  }
}

// The names of a folder read once are kept; changes made behind the program's back must still
// be seen at the next lookup.
TEST_F(HostPathTest, FolderChangesOutsideTheProgramAreSeen) {
  std::filesystem::create_directories(DriveC() + "/box");
  EXPECT_EQ(Map("c:\\box\\missing"), DriveC() + "/box/missing");  // reads the folder
  testing::WriteHostFile(DriveC() + "/box/Outside.TXT", "x");
  // The name as stored on disk must come back, although the folder was read before the file was
  // there.
  EXPECT_EQ(Map("c:\\box\\outside.txt", Lookup::ForCreation), DriveC() + "/box/Outside.TXT");
  std::filesystem::remove(DriveC() + "/box/Outside.TXT");
  // Once the file is gone the requested spelling is used again; a remembered "Outside.TXT" would
  // be wrong here.
  EXPECT_EQ(Map("c:\\box\\outside.txt", Lookup::ForCreation), DriveC() + "/box/outside.txt");
}

TEST_F(HostPathTest, NamesCreatedByTheProgramAreFoundInAnyCase) {
  ASSERT_TRUE(MakeDirectory("c:\\Many"));
  for (int i = 0; i < 50; ++i) {
    // The folder was made as "Many" but is named "many" here and "MANY" below, so both the folder
    // and the file have to be found without regard to case.
    std::string name = "c:\\many\\File" + std::to_string(i) + ".Txt";
    auto file = File::Open(name.c_str(), OpenMode::WriteBinary);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Close());
    std::string again = "C:\\MANY\\FILE" + std::to_string(i) + ".TXT";
    EXPECT_EQ(Map(again.c_str(), Lookup::ForCreation),
              DriveC() + "/Many/File" + std::to_string(i) + ".Txt");
  }
  // All 50 files must be in the one folder; a file that had landed in a second folder spelled
  // "many" would be missing from this count.
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DriveC() + "/Many")) {
    (void)entry;
    ++count;
  }
  EXPECT_EQ(count, 50u);
}

TEST_F(HostPathTest, ManyFoldersStayCorrect) {
  for (int i = 0; i < 80; ++i) {  // more folders than are kept at once
    std::string folder = DriveC() + "/f" + std::to_string(i);
    std::filesystem::create_directories(folder);
    testing::WriteHostFile(folder + "/Name", "x");
  }
  // The second round returns to folders whose names may have been dropped in the meantime, so they
  // must be read again with the same result.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 80; ++i) {
      std::string windows = "c:\\F" + std::to_string(i) + "\\NAME";
      EXPECT_EQ(Map(windows.c_str()), DriveC() + "/f" + std::to_string(i) + "/Name");
    }
  }
}

// Doubled slashes collapse, but a trailing slash is kept as a backslash, unlike in ToHostPath,
// which drops it.
TEST_F(HostPathTest, HostPathsHaveZNames) {
  EXPECT_EQ(ToWindowsName("/tmp/a b/x.exe"), "z:\\tmp\\a b\\x.exe");
  EXPECT_EQ(ToWindowsName("/"), "z:\\");
  EXPECT_EQ(ToWindowsName("/tmp//pkgs/"), "z:\\tmp\\pkgs\\");
}

TEST_F(HostPathTest, CommandLinePathsBecomeZNames) {
  std::string before = std::filesystem::current_path().string();
  std::filesystem::create_directories(folder_.HostFile("cwd"));
  ASSERT_EQ(chdir(folder_.HostFile("cwd").c_str()), 0);
  // The expected prefix for relative arguments, taken after the chdir so that it has the spelling
  // the system reports.
  std::string cwd = ToWindowsName(std::filesystem::current_path().string());
  struct Case {
    const char* argument;
    std::string expected;
  };
  // Host paths get a z: name and relative ones are put below the working directory. An argument
  // that starts with a drive passes through unchanged, even with a forward slash as in "D:/x".
  const Case cases[] = {
      {"/srv/pkgs/", "z:\\srv\\pkgs\\"},
      {"/srv/pkgs", "z:\\srv\\pkgs"},
      {"pkgs/", cwd + "\\pkgs\\"},
      {"c:\\pkgs\\", "c:\\pkgs\\"},  // already a Windows name
      {"D:/x", "D:/x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLinePath(c.argument), c.expected) << c.argument;
  }
  ASSERT_EQ(chdir(before.c_str()), 0);
}

TEST_F(HostPathTest, ProgramPathIsTheRunningExecutable) {
  std::string path = ProgramPath();
  // The kernel's own link to the running program gives an answer that does not depend on the code
  // under test.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(path, ToWindowsName(self));
  std::string host;
  ASSERT_TRUE(ToHostPath(path.c_str(), Lookup::Existing, host));
  EXPECT_EQ(host, self) << "the name leads back to the same file";
}

// Without TESS_DRIVE_C the folder comes from XDG_DATA_HOME, and without that from .local/share
// below HOME. The lookup also creates the drive's folder.
TEST_F(HostPathTest, TheDefaultDriveCLivesInTheUserDataFolder) {
  std::string data = folder_.HostFile("xdg");
  testing::SetHostVariable("TESS_DRIVE_C", nullptr);
  testing::SetHostVariable("XDG_DATA_HOME", data.c_str());
  EXPECT_EQ(Map("c:\\vad"), data + "/setup_tess/drive_c/vad");
  EXPECT_TRUE(std::filesystem::is_directory(data + "/setup_tess/drive_c"));

  std::string home = folder_.HostFile("home");
  const char* oldHome = std::getenv("HOME");
  // Copied because later changes to the environment may invalidate the pointer from getenv. The
  // pointer itself is afterwards only compared with null, to tell an unset HOME from an empty one.
  std::string savedHome = oldHome != nullptr ? oldHome : "";
  testing::SetHostVariable("XDG_DATA_HOME", nullptr);
  testing::SetHostVariable("HOME", home.c_str());
  EXPECT_EQ(Map("c:\\vad"), home + "/.local/share/setup_tess/drive_c/vad");
  testing::SetHostVariable("HOME", oldHome != nullptr ? savedHome.c_str() : nullptr);
}

}  // namespace
}  // namespace tess::platform::posix
