// The real screens: the terminal display driven through tmux, and the window display on a virtual
// X server, read back as the operator would see them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "Machine.h"
#include "Session.h"
#include "WaitUntil.h"
#include "XvfbServer.h"

namespace tess::e2e {
namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

std::string Capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return output;
  }
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.append(buffer, got);
  }
  pclose(pipe);
  return output;
}

// Every wait looks every 50 ms.
bool WaitUntil(const std::function<bool()>& condition, int seconds) {
  return tess::testing::WaitUntil(condition, seconds, std::chrono::milliseconds(50));
}

// The settings of the machine as `env` arguments, with the display chosen by the test.
std::string EnvironmentFor(const Machine& machine, const std::string& display) {
  std::ostringstream env;
  env << "env -u TESS_KEYS -u TESS_SCREENSHOT TESS_DISPLAY=" << display
      << " TESS_DRIVE_C=" << Quote(machine.DriveC().string())
      << " TESS_DESKTOP_DIR=" << Quote(Machine::kDesktop)
      << " TESS_APPDATA_DIR=" << Quote(Machine::kAppData) << " TZ=UTC";
  return env.str();
}

// A tmux server of the test's own, so that nothing else on the machine is touched.
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Capture("command -v tmux").empty()) << "tmux is needed (scripts/install-deps.sh)";
    socket_ = "tess-e2e-" + std::to_string(getpid());
  }
  void TearDown() override { Tmux("kill-server"); }

  std::string Tmux(const std::string& arguments) {
    return Capture("tmux -L " + socket_ + " " + arguments);
  }
  void Start(int columns, int rows) { StartOn(machine_, columns, rows); }
  void StartOn(const Machine& machine, int columns, int rows) {
    const std::string command = EnvironmentFor(machine, "terminal") + " " +
                                Quote(ProgramFile().string()) + "; echo $? > " +
                                Quote(ExitFile(machine).string()) + "; sleep 60";
    Tmux("new-session -d -s run -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " " + Quote(command));
  }
  std::string Screen() { return Tmux("capture-pane -p -t run"); }
  bool Shows(const std::string& text, int seconds = 20) {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, seconds);
  }
  fs::path ExitFile() const { return ExitFile(machine_); }
  static fs::path ExitFile(const Machine& machine) { return machine.Root() / "exit"; }
  std::string ExitCode() {
    WaitUntil([&] { return fs::exists(ExitFile()) && !ReadFile(ExitFile()).empty(); }, 20);
    return ReadFile(ExitFile());
  }

  Machine machine_;
  std::string socket_;
};

TEST_F(Terminal, ShowsTheMenusAndTakesKeys) {
  Start(100, 45);
  ASSERT_TRUE(Shows("Select Language/Elegir Idioma")) << Screen();
  // tmux may have read only part of a frame: wait for its other parts too.
  EXPECT_TRUE(Shows("Spanish/Castellano")) << Screen();
  Tmux("send-keys -t run Enter");
  ASSERT_TRUE(Shows("Tesselora Installation Menu" + kBuildStamp)) << Screen();
  ASSERT_TRUE(Shows("Quit.")) << Screen();
  const std::string menu = Screen();
  for (const char* item : {"Install TESSELORA", "Install Demo Data Base and Studies",
                           "Edit Clinic Name", "Unistall TESSELORA.  WARNING!", "Quit."}) {
    EXPECT_NE(menu.find(item), std::string::npos) << item << "\n" << menu;
  }
  Tmux("send-keys -t run End");
  Tmux("send-keys -t run Enter");
  EXPECT_EQ(ExitCode(), "0\n") << Screen();
}

// The product root swapped for a link while a screen waits for the operator, after the program
// has looked at the root: whatever the action then writes or deletes, nothing lands at the link's
// target. The product is installed first where the action needs one; the target then holds the
// installed tree's names, so that a file written over or deleted there shows. One row per action,
// each a case of its own so that they run side by side.
struct RootSwapCase {
  const char* action;
  bool installedFirst;
  std::string keysToTheScreen;  // from the main menu
  const char* waitingScreen;    // a text of the screen that waits
  const char* keysAfterTheSwap;
  bool endsInABox = true;  // a "Setup Error" box, else back at the menu
};

class TerminalRootSwap : public Terminal, public ::testing::WithParamInterface<RootSwapCase> {};

TEST_P(TerminalRootSwap, ARootSwappedForALinkWhileAScreenWaitsGetsNothingWrittenOrDeleted) {
  const RootSwapCase& c = GetParam();
  Machine& machine = machine_;
  if (c.installedFirst) {
    ASSERT_EQ(machine.Run(kEnglish + InstallKeys() + kQuit).exitCode, 0);
  }
  const fs::path outside = machine.Root() / "outside";
  fs::create_directories(outside);
  if (c.installedFirst) {
    // The installed tree's folders and names, each file's bytes the other user's own, so that
    // a file the action writes again shows even where it would write the same bytes.
    fs::copy(machine.Product(), outside, fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside)) {
      if (entry.is_regular_file()) {
        WriteFile(entry.path(), "the other user's " + entry.path().filename().string());
      }
    }
  }
  WriteFile(outside / "marker.txt", "the other user's");
  const auto before = Snapshot(outside);

  StartOn(machine, 100, 45);
  ASSERT_TRUE(Shows("Select Language/Elegir Idioma")) << Screen();
  Tmux("send-keys -t run Enter");
  ASSERT_TRUE(Shows("Quit.")) << Screen();
  std::istringstream keys(c.keysToTheScreen);
  for (std::string key; keys >> key;) {
    Tmux("send-keys -t run " + key);
  }
  ASSERT_TRUE(Shows(c.waitingScreen)) << Screen();

  const fs::path root = machine.Product();
  if (fs::exists(root)) {
    fs::rename(root, machine.DriveC() / "vad.aside");
  }
  fs::create_directory_symlink(outside, root);
  std::istringstream after(c.keysAfterTheSwap);
  for (std::string key; after >> key;) {
    Tmux("send-keys -t run " + key);
  }
  // The action ends in a box or back at the menu: Enter closes a box, End Enter quits.
  std::vector<const char*> quitKeys = {"End", "Enter", "End", "Enter"};
  if (c.endsInABox) {
    WaitUntil([&] { return Screen().find("Setup Error") != std::string::npos; }, 10);
    quitKeys.insert(quitKeys.begin(), "Enter");
  }
  for (const char* key : quitKeys) {
    if (fs::exists(ExitFile(machine))) {
      break;
    }
    Tmux(std::string("send-keys -t run ") + key);
    WaitUntil([&] { return fs::exists(ExitFile(machine)); }, 2);
  }
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(ExitFile(machine)); }, 20)) << Screen();
  EXPECT_EQ(Snapshot(outside), before) << "the action wrote or deleted through the link";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, TerminalRootSwap,
    ::testing::Values(
        RootSwapCase{"Install", false, Menu(kInstall), "Standard Composite", "Enter"},
        RootSwapCase{"ResetAnatomyDeck", true, Menu(kResetAnatomy), "Return to menu", "Up Enter"},
        RootSwapCase{"SelectScanner", true, Menu(kSelectScanner), "Standard Composite", "Enter"},
        RootSwapCase{"ResetAllPresets", true, Menu(kResetAll), "Return to menu", "Up Enter"},
        RootSwapCase{"EditClinicName", true, Menu(kClinicName), "Cancel", "Enter", false}),
    [](const ::testing::TestParamInfo<RootSwapCase>& info) { return info.param.action; });

TEST_F(Terminal, ATerminalTooSmallIsToldTheSizeItNeeds) {
  Start(60, 20);
  EXPECT_TRUE(Shows("needs a terminal of at least")) << Screen();
  EXPECT_EQ(ExitCode(), "1\n") << Screen();
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Capture("command -v Xvfb").empty()) << "Xvfb is needed";
    ASSERT_FALSE(Capture("command -v import").empty()) << "ImageMagick is needed";
    StartServer();
  }
  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
  }

  void StartServer() {
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    display_ = server_.Display();
  }

  // `arguments` are shell words, quoted already.
  void StartProgram(const std::string& arguments = "") {
    program_ = fork();
    if (program_ == 0) {
      const std::string command =
          EnvironmentFor(machine_, "window") + " DISPLAY=" + display_ + " SDL_VIDEODRIVER=x11" +
          " TESS_TRANSCRIPT=" + Quote(Transcript().string()) + " ASAN_OPTIONS=detect_leaks=0 " +
          Quote(ProgramFile().string()) + " " + arguments;
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  int WaitProgram() {
    int status = 0;
    const bool ended =
        WaitUntil([&] { return waitpid(program_, &status, WNOHANG) == program_; }, 20);
    if (!ended) {
      return -1;
    }
    program_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  fs::path Transcript() const { return machine_.Root() / "transcript"; }
  bool TranscriptHas(const std::string& text) {
    return WaitUntil([&] { return ReadFile(Transcript()).find(text) != std::string::npos; }, 20);
  }
  // Keys (X keysym names) with the pointer in the middle of the screen.
  void Send(const std::string& keys) { server_.Send("move:512,384 " + keys, 0.1); }
  // Pixel counts of the screen by colour: "count: (r,g,b)" lines of ImageMagick's histogram.
  std::vector<std::pair<long, std::array<int, 3>>> ScreenColours() {
    const fs::path shot = machine_.Root() / "screen.png";
    Capture("DISPLAY=" + display_ + " import -window root " + Quote(shot.string()));
    std::istringstream lines(
        Capture("convert " + Quote(shot.string()) + " -format %c histogram:info:-"));
    std::vector<std::pair<long, std::array<int, 3>>> colours;
    std::string line;
    while (std::getline(lines, line)) {
      long count = 0;
      std::array<int, 3> rgb{};
      if (std::sscanf(line.c_str(), " %ld: (%d,%d,%d", &count, &rgb[0], &rgb[1], &rgb[2]) == 4) {
        colours.emplace_back(count, rgb);
      }
    }
    return colours;
  }

  Machine machine_;
  testing::XvfbServer server_;
  pid_t program_ = 0;
  std::string display_;
};

TEST_F(Window, ShowsTheMainMenuInTheChoosersColours) {
  StartProgram();
  ASSERT_TRUE(TranscriptHas("choose  Select Language")) << ReadFile(Transcript());
  // The program's window: its title and class name, at the rectangle's corner, 88x38 cells.
  const std::string window =
      "\"Tesselora Installer\": (\"Tesselora Installer\" \"Tesselora Installer\")  704x532+96+16";
  std::string tree;
  EXPECT_TRUE(WaitUntil(
      [&] {
        tree = Capture("DISPLAY=" + display_ + " xwininfo -root -tree");
        return tree.find(window) != std::string::npos;
      },
      10))
      << tree;
  Send("Return");
  ASSERT_TRUE(TranscriptHas("choose  Tesselora Installation Menu")) << ReadFile(Transcript());
  // The chooser is black on white; the row the cursor is on is white on red (at least half of a
  // row of 80 cells of 8x14 pixels: the rest is its text). The frame may reach the X server a
  // little after the transcript line, so the screen is read until it shows the menu.
  long white = 0;
  long red = 0;
  long total = 0;
  const bool shown = WaitUntil(
      [&] {
        white = red = total = 0;
        for (const auto& [count, rgb] : ScreenColours()) {
          total += count;
          white += rgb[0] > 240 && rgb[1] > 240 && rgb[2] > 240 ? count : 0;
          red += rgb[0] > 150 && rgb[1] < 40 && rgb[2] < 40 ? count : 0;
        }
        return white > 100000 && red > 80 * 8 * 14 / 2;
      },
      10);
  EXPECT_TRUE(shown) << "white " << white << ", red " << red;
  EXPECT_EQ(total, 1024L * 768L);

  Send("End Return");
  EXPECT_EQ(WaitProgram(), 0) << ReadFile(Transcript());
  EXPECT_NE(ReadFile(Transcript()).find("chosen 8"), std::string::npos) << ReadFile(Transcript());
}

// An action of the command line without /quiet: the window opens and shows what the run does, its
// box closes by itself after a moment, and the run ends on its own with the action's exit code.
TEST_F(Window, ACommandLineActionShowsItsBoxAndEndsByItself) {
  StartProgram("/demodb 'z:\\nonexistent\\' /log=" + Quote((machine_.Root() / "log").string()));
  ASSERT_TRUE(TranscriptHas("message Setup Error | ")) << ReadFile(Transcript());
  // The box is up for a moment, in the program's window.
  std::string tree;
  EXPECT_TRUE(WaitUntil(
      [&] {
        tree = Capture("DISPLAY=" + display_ + " xwininfo -root -tree");
        return tree.find("\"Tesselora Installer\"") != std::string::npos;
      },
      10))
      << tree;
  EXPECT_EQ(WaitProgram(), 1) << ReadFile(Transcript());
  EXPECT_NE(ReadFile(machine_.Root() / "log").find("message Setup Error | "), std::string::npos);
  EXPECT_NE(ReadFile(Transcript()).find("result 1"), std::string::npos) << ReadFile(Transcript());
}

}  // namespace
}  // namespace tess::e2e
