// The unattended command line: each action through its switches does what the same action does
// from the menu (the same tree, the same exit code, the same lines), refused command lines do
// nothing, and nothing ever waits for a key.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Machine.h"
#include "SampleProduct.h"
#include "Session.h"

namespace tess::e2e {
namespace {

// No key at all: a run that waited for one would end with "end of keys" and code 3.
const std::string kNoKeys;
const std::string kContinue = "Up Enter\n";

std::vector<std::string> LogLines(const fs::path& log) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(ReadFile(log));
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

// A menu session's lines without the session line, the language question, the main menu and the
// answers given to those two: what the action itself showed.
std::vector<std::string> ActionLines(const std::vector<std::string>& transcript) {
  std::vector<std::string> lines;
  bool skipChosen = false;
  for (const std::string& line : transcript) {
    if (line.rfind("session ", 0) == 0) {
      continue;
    }
    if (line.rfind("choose  Select Language", 0) == 0 ||
        line.rfind("choose  Tesselora Installation Menu", 0) == 0 ||
        line.rfind("choose  Menú de instalación", 0) == 0) {
      skipChosen = true;
      continue;
    }
    if (skipChosen && line.rfind("chosen ", 0) == 0) {
      skipChosen = false;
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

// A machine's drive c: as the two runs of one action can be compared: the machine's own folder
// (which the registration names) left out, and the three times of a shell link's header (the
// target's, which for a folder is the time it was made).
std::map<std::string, std::string> ComparableTree(const Machine& machine) {
  std::map<std::string, std::string> tree = Tree(machine.DriveC());
  const std::string root = machine.Root().string();
  for (auto& [name, content] : tree) {
    for (size_t at = content.find(root); at != std::string::npos; at = content.find(root, at)) {
      content.replace(at, root.size(), "<machine>");
    }
    constexpr size_t kTimesOffset = 0x1C;
    constexpr size_t kTimesLength = 24;
    if (name.ends_with(".lnk") && content.size() >= kTimesOffset + kTimesLength) {
      content.replace(kTimesOffset, kTimesLength, kTimesLength, '\0');
    }
  }
  return tree;
}

// The names whose entries differ, rather than two whole trees.
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, content] : a) {
    const auto other = b.find(name);
    if (other == b.end() || other->second != content) {
      names.push_back(name);
    }
  }
  for (const auto& [name, content] : b) {
    if (a.find(name) == a.end()) {
      names.push_back(name + " (only by menu)");
    }
  }
  return names;
}

struct ActionCase {
  const char* name;
  bool installedFirst;
  std::string menuKeys;  // language, menu item and the action's answers
  std::vector<std::string> switches;
};

class ActionThroughSwitches : public ::testing::TestWithParam<ActionCase> {
 protected:
  // An installed machine with presets and a clinic file that the actions may change.
  static void Prepare(Machine& machine, bool installed) {
    if (!installed) {
      return;
    }
    ASSERT_EQ(machine.Run(kEnglish + InstallKeys() + kQuit).exitCode, 0);
    WriteFile(machine.Host("c:\\vad\\anatreg3.cnf"), "edited");
    WriteFile(machine.Host("c:\\vad\\qvb.cnf"), "edited");
  }
};

TEST_P(ActionThroughSwitches, DoesWhatTheMenuDoes) {
  const ActionCase& action = GetParam();
  Machine byMenu;
  Machine bySwitches;
  Prepare(byMenu, action.installedFirst);
  Prepare(bySwitches, action.installedFirst);

  const RunResult menu = byMenu.Run(action.menuKeys + kQuit);
  const fs::path log = bySwitches.Root() / "deploy.log";
  std::vector<std::string> arguments = action.switches;
  arguments.push_back("/quiet");
  arguments.push_back("/log=" + log.string());
  const RunResult run = bySwitches.Run(kNoKeys, arguments);

  EXPECT_EXIT_CODE(run, menu.exitCode);
  EXPECT_EQ(Differences(ComparableTree(bySwitches), ComparableTree(byMenu)),
            std::vector<std::string>{});
  EXPECT_FALSE(Tree(bySwitches.DriveC()).empty());
  const std::vector<std::string> lines = LogLines(log);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().rfind("session ", 0), 0u) << lines.front();
  EXPECT_EQ(lines.back(), "result " + std::to_string(menu.exitCode));
  const std::vector<std::string> shown(lines.begin() + 1, lines.end() - 1);
  EXPECT_EQ(shown, ActionLines(menu.transcript)) << run.Dump();
  // The log is TESS_TRANSCRIPT's twin.
  EXPECT_EQ(run.transcript, lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ActionThroughSwitches,
    ::testing::Values(
        ActionCase{"Install",
                   false,
                   kEnglish + InstallKeys(),
                   {"/install", "/lang=en", "/scanner=composite"}},
        ActionCase{"InstallSpanishTerason",
                   false,
                   kSpanish + Menu(kInstall) + "Down Down Enter\n",
                   {"-INSTALL", "-Lang:ES", "/Scanner:Terason"}},
        ActionCase{"InstallAgainKeepsTheScanner",
                   true,
                   kEnglish + Menu(kInstall),
                   {"/install", "/lang=en"}},
        ActionCase{"DemoDatabase", false, kEnglish + Menu(kDemoDatabase), {"/demodb"}},
        ActionCase{"Verify", true, kEnglish + Menu(kVerify), {"/verify", "/lang=en"}},
        ActionCase{
            "Uninstall", true, kEnglish + Menu(kUninstall) + kContinue + kContinue, {"/uninstall"}},
        ActionCase{"ResetPresets",
                   true,
                   kEnglish + Menu(kResetAll) + kContinue,
                   {"/reset-presets", "/lang=en"}},
        ActionCase{"ResetAnatomy",
                   true,
                   kSpanish + Menu(kResetAnatomy) + kContinue,
                   {"/reset-anatomy", "/lang=es"}},
        ActionCase{"SelectScanner",
                   true,
                   kEnglish + Menu(kSelectScanner) + "Down Down Down Enter\n",
                   {"/scanner=trainer", "/lang=en"}},
        ActionCase{"ClinicName",
                   true,
                   kEnglish + Menu(kClinicName) + "\"Clínica Central\" Tab Enter\n",
                   {"/clinic=Clínica Central"}},
        // A failing action: the same box, the same failure code.
        ActionCase{"ClinicNameWithoutProduct",
                   false,
                   kEnglish + Menu(kClinicName) + "Enter\n",
                   {"/clinic=Clinica"}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

TEST(CommandLineInstall, WritesTheProductPresetsShortcutsAndComponent) {
  Machine machine;
  const RunResult run = machine.Run(kNoKeys, {"/install", "/lang=es", "/scanner=svideo", "/quiet"});
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.Has("choose Instalando Tesselora ...")) << run.Dump();
  ExpectInstalled(machine, ProductFiles(1, true, true));
  ExpectInstalled(machine, PackageEntries("13"));
  ExpectInstalled(machine, PackageEntries("15"));
  EXPECT_EQ(ReadFile(machine.Host("c:\\vad\\stygrab1.cnf")),
            ReadFile(EntryNamed("15", "scstds.cnf").source));
  for (const char* link : {"TESSELORA.lnk", "TESSELORA Solo 3D.lnk"}) {
    EXPECT_TRUE(fs::is_regular_file(machine.Desktop() / link)) << link;
  }
  const fs::path registration = machine.DriveC() / "Windows" / "Registry" / "CLSID" /
                                (std::string(kSampleComponentClsid) + ".reg");
  EXPECT_NE(ReadFile(registration).find("zylrend.ax"), std::string::npos);
}

// A package on a share that does not pass its digest: the same refusal as from the menu, its
// payload named in the log's detail line for support, nothing installed, and argument 1 taken
// beside the switches.
TEST(CommandLineInstall, ADamagedPackageFileIsNamedInTheLogsDetailLine) {
  Machine machine;
  const fs::path packages = machine.Root() / "share";
  fs::create_directories(packages);
  for (const char* name : {"qvdoc_tess_eng", "qvtutor_tess"}) {
    fs::copy_file(BinDir() / (std::string(name) + ".dat"), packages / (std::string(name) + ".dat"));
  }
  const fs::path damaged = packages / "qvtutor_tess.dat";
  std::string bytes = ReadFile(damaged);
  bytes[0] ^= 0x01;
  WriteFile(damaged, bytes);
  const uint64_t payload = PackageFilePayloadOffsets("qvtutor_tess").front();

  const fs::path log = machine.Root() / "deploy.log";
  const RunResult run =
      machine.Run(kNoKeys, {"/install", packages.string() + "/", "/lang=en", "/scanner=composite",
                            "/quiet", "/log=" + log.string()});
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> lines = LogLines(log);
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  const std::vector<std::string> want = {"message Setup Error | Data checksum error",
                                         "detail qvtutor_tess.dat " + std::to_string(payload),
                                         "result 1"};
  EXPECT_EQ(tail, want) << run.Dump();
  EXPECT_NE(run.err.find("Data checksum error"), std::string::npos) << run.Dump();
  EXPECT_FALSE(fs::exists(machine.Host("c:\\vad\\qvb.exe")));
}

class CommandLineVerify : public InstalledMachine {};

TEST_F(CommandLineVerify, AChangedByteExitsOneNamingTheFile) {
  const fs::path file = machine_.Host("c:\\vad\\qvb.exe");
  const int64_t time = ModificationTime(file);
  std::string bytes = ReadFile(file);
  bytes[bytes.size() / 2] ^= 0x01;
  WriteFile(file, bytes);
  SetModificationTime(file, time);

  const fs::path log = machine_.Root() / "verify.log";
  const RunResult run =
      machine_.Run(kNoKeys, {"/verify", "/lang=en", "/quiet", "/log=" + log.string()});
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> lines = LogLines(log);
  std::vector<std::string> boxes;
  for (const std::string& line : lines) {
    if (line.rfind("message ", 0) == 0) {
      boxes.push_back(line);
    }
  }
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Compare Error | ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("qvb.exe"), std::string::npos) << boxes[0];
  EXPECT_EQ(lines.back(), "result 1");
  // The failure text on standard error too, for the tool that started the run.
  EXPECT_NE(run.err.find("qvb.exe"), std::string::npos) << run.err;
}

TEST_F(CommandLineVerify, AnUntouchedInstallationExitsZeroAndTheLogIsAppended) {
  const fs::path log = machine_.Root() / "verify.log";
  WriteFile(log, "an earlier line\n");
  // The detection rule as deployment tools write it, without /lang (English), then with it.
  for (int k = 0; k < 2; ++k) {
    std::vector<std::string> arguments = {"/verify", "/quiet", "/log:" + log.string()};
    if (k == 1) {
      arguments.push_back("/lang=en");
    }
    const RunResult run = machine_.Run(kNoKeys, arguments);
    EXPECT_EXIT_CODE(run, 0);
  }
  const std::vector<std::string> lines = LogLines(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "an earlier line");
  size_t sessions = 0;
  for (const std::string& line : lines) {
    sessions += line.rfind("session ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(sessions, 2u);
}

// Every refused command line exits 2 with its reason and leaves the disk as it was: no product
// folder, no log, nothing on the desktop.
struct RefusedCase {
  std::vector<std::string> arguments;
  const char* reason;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, DoesNothingAndSaysWhy) {
  Machine machine;
  fs::create_directories(machine.Root() / "folder");
  const fs::path log = machine.Root() / "refused.log";
  const auto before = Tree(machine.Root());
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments) {
    if (argument == "LOG") {
      argument = "/log=" + log.string();
    } else if (argument == "FOLDER") {
      argument = "/log=" + (machine.Root() / "folder").string();
    }
  }
  const RunResult run = machine.Run(kNoKeys, arguments);
  EXPECT_EXIT_CODE(run, 2);
  EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.Dump();
  EXPECT_TRUE(run.transcript.empty()) << run.Dump();
  EXPECT_FALSE(fs::exists(log));
  auto after = Tree(machine.Root());
  // The harness's own files of the run.
  std::erase_if(after, [](const auto& entry) { return entry.first.rfind("run1.", 0) == 0; });
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(RefusedCase{{"/instal", "LOG"}, "unknown switch \"/instal\""},
                      RefusedCase{{"/install", "/uninstall", "/lang=en", "LOG"}, "two actions"},
                      RefusedCase{{"/verify", "/lang", "LOG"}, "/lang needs a value"},
                      RefusedCase{{"/verify", "/lang=de"}, "en or es"},
                      RefusedCase{{"/quiet", "LOG"}, "/quiet needs an action"},
                      RefusedCase{{"/install", "/quiet", "LOG"}, "give /scanner="},
                      // No scanner preset is installed yet, so Install would ask for one.
                      RefusedCase{{"/install", "/lang=en", "/quiet", "LOG"}, "give /scanner="},
                      RefusedCase{{"/clinic=" + std::string(30, 'x'), "LOG"}, "at most 29"},
                      RefusedCase{{"/uninstall", "FOLDER"}, "not a plain file"},
                      RefusedCase{{"/uninstall", "/log=/nonexistent/folder/x.log"},
                                  "cannot be opened"},
                      RefusedCase{{"packages", "other", "/verify"}, "two package directories"}));

TEST(CommandLineLog, ALinkInTheLogsPlaceIsRefusedAndItsTargetUntouched) {
  Machine machine;
  const fs::path target = machine.Root() / "system-file";
  WriteFile(target, "not a log");
  const fs::path log = machine.Root() / "deploy.log";
  fs::create_symlink(target, log);
  const fs::path second = machine.Root() / "second-name.log";
  WriteFile(machine.Root() / "first-name", "");
  fs::create_hard_link(machine.Root() / "first-name", second);
  for (const fs::path& planted : {log, second}) {
    const RunResult run =
        machine.Run(kNoKeys, {"/uninstall", "/quiet", "/log=" + planted.string()});
    EXPECT_EXIT_CODE(run, 2);
    EXPECT_NE(run.err.find("not a plain file"), std::string::npos) << run.Dump();
  }
  EXPECT_EQ(ReadFile(target), "not a log");
  EXPECT_EQ(ReadFile(machine.Root() / "first-name"), "");
}

TEST(CommandLineHelp, PrintsTheUsageAndDoesNothing) {
  Machine machine;
  for (const char* help : {"/?", "/help", "-HELP"}) {
    const RunResult run = machine.Run(kNoKeys, {help, "/install"});
    EXPECT_EXIT_CODE(run, 0);
    EXPECT_NE(run.out.find("/reset-anatomy"), std::string::npos) << run.Dump();
    EXPECT_NE(run.out.find("Exit codes"), std::string::npos) << run.Dump();
    EXPECT_TRUE(run.transcript.empty()) << run.Dump();
  }
  EXPECT_FALSE(fs::exists(machine.Product()));
}

// Without /quiet the display is opened as usual (here the key-script one, with no key at all):
// the boxes are shown and close by themselves, and the run ends on its own.
TEST(CommandLineWithDisplay, BoxesCloseByThemselves) {
  Machine machine;
  const RunResult run = machine.Run(kNoKeys, {"/demodb", "z:\\nonexistent\\"});
  EXPECT_EXIT_CODE(run, 1);
  EXPECT_FALSE(run.Has("end of keys")) << run.Dump();
  EXPECT_EQ(run.Count("message Setup Error | "), 1u) << run.Dump();
  EXPECT_EQ(run.transcript.back(), "result 1");
}

// /quiet opens no display at all: a display that cannot open here (no terminal to draw on) fails
// the same run without it.
TEST(CommandLineQuiet, OpensNoDisplay) {
  Machine machine;
  machine.Set("TESS_DISPLAY", "terminal");
  const RunResult shown = machine.Run(kNoKeys, {"/uninstall"});
  EXPECT_EXIT_CODE(shown, 1);
  const RunResult quiet = machine.Run(kNoKeys, {"/uninstall", "/quiet"});
  EXPECT_EXIT_CODE(quiet, 0);
  EXPECT_TRUE(quiet.Has("choose Uninstalling Tesselora ...")) << quiet.Dump();
}

}  // namespace
}  // namespace tess::e2e
