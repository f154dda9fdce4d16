// Drives the terminal backend through a real terminal: tmux gives it a pane of a fixed size,
// sends it keys and mouse reports, and shows what it drew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "ChildProcess.h"
#include "demo/DemoFrame.h"

namespace tess::display {
namespace {

using tess::testing::TestFolder;
using testing::Capture;
using testing::ExpectThePollNeverWaits;
using testing::ReadFile;
using testing::ShellQuote;
using testing::WaitForFile;
using testing::WaitUntil;

class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Capture("command -v tmux").empty()) {
      GTEST_SKIP() << "tmux is not installed";
    }
    // Short: tmux's socket path must fit a socket address (108 bytes), which the test's name
    // would not.
    static int sessions = 0;
    socket_ = "tess_display_" + std::to_string(getpid()) + "_" + std::to_string(++sessions);
  }
  void TearDown() override { Tmux("kill-server 2>/dev/null"); }

  std::string Tmux(const std::string& arguments) {
    return Capture("tmux -L " + socket_ + " " + arguments);
  }

  // Starts the demo in a pane of columns x rows; the terminal settings before and after it, and
  // its exit code, land in files of the temporary folder.
  // With `jobControl` the shell runs the demo as a job of its own, as an interactive shell does
  // (Ctrl-Z stops only such a job), records the state when the job stops, and brings it back
  // with fg once the test has created the file "resume".
  // `colorterm` is the terminal's COLORTERM (none by default, whatever the test's own is).
  void Start(int paneColumns, int paneRows, int frameColumns, int frameRows,
             bool jobControl = false, const std::string& colorterm = "") {
    const std::string demo = testing::TestBinDir() + "/terminal_demo";
    // The shell ignores Ctrl-C, so that it lives on to record how the demo ended.
    std::string script = std::string(jobControl ? "set -m; " : "") + "trap '' INT; stty -g > " +
                         ShellQuote(dir_.HostFile("before")) + "; " + ShellQuote(demo) + " " +
                         ShellQuote(dir_.HostFile("log")) + " " + std::to_string(frameColumns) +
                         " " + std::to_string(frameRows) + "; echo $? > " +
                         ShellQuote(dir_.HostFile("status")) + "; stty -g > " +
                         ShellQuote(dir_.HostFile("after")) + "; ";
    if (jobControl) {
      script += "while [ ! -e " + ShellQuote(dir_.HostFile("resume")) +
                " ]; do sleep 0.02; done; " + "fg; echo $? > " +
                ShellQuote(dir_.HostFile("status2")) + "; stty -g > " +
                ShellQuote(dir_.HostFile("after2")) + "; ";
    }
    script += "sleep 60";
    Tmux("-u -f /dev/null new-session -d -x " + std::to_string(paneColumns) + " -y " +
         std::to_string(paneRows) + " -e LC_ALL=C.UTF-8 -e " +
         ShellQuote("COLORTERM=" + colorterm) + " " + ShellQuote(script));
  }

  std::string Pane(bool escapes = false) {
    return Tmux(std::string("capture-pane -p ") + (escapes ? "-e " : "") + "-t 0");
  }

  std::string Flag(const char* name) {
    return Tmux(std::string("display -p -t 0 '#{") + name + "}'");
  }

  bool WaitForExit() { return WaitForFile(dir_.HostFile("after"), "\n", 10); }

  // Row `number` (from 1) of the pane's text.
  static std::string Row(const std::string& pane, int number) {
    size_t at = 0;
    for (int i = 1; i < number && at != std::string::npos; ++i) {
      at = pane.find('\n', at);
      at = at == std::string::npos ? at : at + 1;
    }
    return at == std::string::npos ? std::string() : pane.substr(at, pane.find('\n', at) - at);
  }
  // Waits up to ten seconds, like the other waits, for the pane to show `text`. The demo logs
  // before tmux has read what it drew, and logs an event before drawing it, so a pane read at
  // once can be a frame behind.
  bool WaitForPaneToShow(const std::string& text) {
    return WaitUntil([&] { return Pane().find(text) != std::string::npos; }, 10);
  }
  // Waits up to ten seconds, like the other waits, for the pane to show the demo's whole 80x25
  // frame.
  bool WaitForWholeFrame(std::string& pane) {
    return WaitUntil(
        [&] {
          pane = Pane();
          return Row(pane, 1) == demo::kTitleUtf8 && Row(pane, 3) == demo::kSelectedText &&
                 Row(pane, 25) == demo::kLastRowText;
        },
        10);
  }

  std::string socket_;
  TestFolder dir_;
};

TEST_F(TerminalSession, DrawsTheCellsReadsKeysAndMouseAndGivesTheTerminalBack) {
  Start(100, 40, 84, 39);
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 10)) << ReadFile(dir_.HostFile("log"));
  // The modes are set before the frame is drawn, so once the last row shows, tmux has seen them.
  ASSERT_TRUE(WaitForPaneToShow(demo::kLastRowText)) << Pane();
  EXPECT_EQ(Flag("alternate_on"), "1\n");
  EXPECT_EQ(Flag("mouse_sgr_flag"), "1\n");
  const std::string pane = Pane();
  EXPECT_EQ(pane.substr(0, pane.find('\n')), demo::kTitleUtf8) << pane;
  // White on red for the selected row, black on bright white for the title.
  const std::string coloured = Pane(true);
  EXPECT_NE(coloured.find("Selected row"), std::string::npos);
  EXPECT_NE(coloured.find("41m"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("107m"), std::string::npos) << coloured;

  Tmux("send-keys -t 0 Down Enter BTab F5 Home DC BSpace Tab");
  Tmux("send-keys -t 0 -l 'é'");
  Tmux("send-keys -t 0 -H 1b 5b 3c 30 3b 31 31 3b 33 4d");  // left press at column 11, row 3
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "mouse", 10)) << ReadFile(dir_.HostFile("log"));
  // The last event is shown on row 4 of the screen.
  EXPECT_TRUE(WaitForPaneToShow("mouse 84 35 1")) << Pane();
  Tmux("send-keys -t 0 Escape");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "0\n");
  const std::string log = ReadFile(dir_.HostFile("log"));
  EXPECT_EQ(log.substr(log.find('\n') + 1),
            "key 0x5000\nkey 0x1c0d\nkey 0x0f00\nkey 0x3f00\nkey 0x4700\nkey 0x5300\n"
            "key 0x0e08\nkey 0x0f09\nkey 0x0082\nmouse 84 35 1\nkey 0x011b\nclosed\n");
  EXPECT_EQ(ReadFile(dir_.HostFile("before")), ReadFile(dir_.HostFile("after")));
  EXPECT_EQ(Flag("alternate_on"), "0\n");
  EXPECT_EQ(Flag("mouse_any_flag"), "0\n");
  EXPECT_EQ(Flag("cursor_flag"), "1\n");
}

TEST_F(TerminalSession, PixelCellsAreHalfBlocksOfTheirPixelsWhereTheTerminalShowsTrueColour) {
  for (const char* colorterm : {"truecolor", "24bit", ""}) {
    Start(90, 30, 80, 25, false, colorterm);
    std::string pane;
    ASSERT_TRUE(WaitForWholeFrame(pane)) << pane;
    const std::string row = Row(Pane(true), demo::kPixelRow + 1);
    // The left half of the picture is red, the right half blue: one colour per cell, both halves.
    if (*colorterm != '\0') {
      EXPECT_NE(row.find("255;0;0"), std::string::npos) << colorterm << ": " << row;
      EXPECT_NE(row.find("0;0;255"), std::string::npos) << colorterm << ": " << row;
      EXPECT_NE(Row(pane, demo::kPixelRow + 1).find("▀▀▀"), std::string::npos) << pane;
    } else {
      EXPECT_EQ(row.find(";2;"), std::string::npos) << row;
      EXPECT_EQ(Row(pane, demo::kPixelRow + 1).find("▀"), std::string::npos) << pane;
    }
    Tmux("send-keys -t 0 Escape");
    ASSERT_TRUE(WaitForExit());
    TearDown();
    std::remove(dir_.HostFile("after").c_str());
    // A server of a new name: the killed one may still hold its socket while it shuts down, and
    // a session started on it then fails.
    SetUp();
  }
}

TEST_F(TerminalSession, TheKeyboardPollNeverWaitsAndSeesWhatIsTyped) {
  Start(90, 30, 80, 25);
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 10));
  ASSERT_NO_FATAL_FAILURE(ExpectThePollNeverWaits(
      dir_.HostFile("log"), "p", [&](const std::string& keys) { Tmux("send-keys -t 0 " + keys); }));
  Tmux("send-keys -t 0 Escape");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "0\n");
}

TEST_F(TerminalSession, ATerminalTooSmallSaysTheSizeItNeedsAndExitsOne) {
  Start(60, 20, 84, 39);
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "1\n");
  EXPECT_TRUE(WaitForPaneToShow("setup_tess needs a terminal of at least 84x39 characters"))
      << Pane();
  EXPECT_EQ(ReadFile(dir_.HostFile("before")), ReadFile(dir_.HostFile("after")));
}

TEST_F(TerminalSession, CtrlCStopsTheProgramAndGivesTheTerminalBack) {
  Start(90, 30, 80, 25);
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 10));
  Tmux("send-keys -t 0 C-c");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "130\n");  // died of SIGINT
  EXPECT_EQ(ReadFile(dir_.HostFile("before")), ReadFile(dir_.HostFile("after")));
  EXPECT_EQ(Flag("alternate_on"), "0\n");
}

TEST_F(TerminalSession, AResizedTerminalIsDrawnAgain) {
  Start(90, 30, 80, 25);
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 10));
  // Shrinking pushes the top rows out of the terminal; growing again does not bring them back.
  Tmux("resize-window -t 0 -x 60 -y 20");
  Tmux("resize-window -t 0 -x 120 -y 40");
  std::string pane;
  EXPECT_TRUE(WaitForWholeFrame(pane)) << pane;
  Tmux("send-keys -t 0 Escape");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "0\n");
}

TEST_F(TerminalSession, AShrunkTerminalIsToldTheSizeUntilItGrowsAgain) {
  Start(90, 30, 80, 25);
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 10));
  Tmux("resize-window -t 0 -x 60 -y 20");
  std::string pane;
  bool told = false;
  for (int i = 0; i < 100 && !told; ++i) {
    usleep(20000);
    pane = Pane();
    told = Row(pane, 1) == "setup_tess needs a terminal of at least 80x25 characters";
  }
  EXPECT_TRUE(told) << pane;
  EXPECT_EQ(pane.find(demo::kSelectedText), std::string::npos) << pane;
  Tmux("resize-window -t 0 -x 90 -y 30");
  EXPECT_TRUE(WaitForWholeFrame(pane)) << pane;
  Tmux("send-keys -t 0 Escape");
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "0\n");
}

TEST_F(TerminalSession, CtrlZGivesTheTerminalBackUntilTheProgramContinues) {
  Start(90, 30, 80, 25, true);
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 10));
  Tmux("send-keys -t 0 C-z");
  // Stopped: the shell has its terminal as it was.
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "148\n");  // stopped by SIGTSTP
  EXPECT_EQ(ReadFile(dir_.HostFile("before")), ReadFile(dir_.HostFile("after")));
  EXPECT_EQ(Flag("alternate_on"), "0\n");
  EXPECT_EQ(Flag("mouse_any_flag"), "0\n");
  std::ofstream(dir_.HostFile("resume")) << "\n";
  // Continued by fg: raw again, and the whole screen drawn again.
  bool back = false;
  for (int i = 0; i < 200 && !back; ++i) {
    usleep(20000);
    back = Flag("alternate_on") == "1\n" && Pane().rfind(demo::kTitleUtf8, 0) == 0 &&
           Pane().find(demo::kSelectedText) != std::string::npos;
  }
  EXPECT_TRUE(back) << Pane();
  Tmux("send-keys -t 0 Down Escape");
  ASSERT_TRUE(WaitForFile(dir_.HostFile("after2"), "\n", 10));
  EXPECT_EQ(ReadFile(dir_.HostFile("status2")), "0\n");
  EXPECT_NE(ReadFile(dir_.HostFile("log")).find("key 0x5000\nkey 0x011b\nclosed\n"),
            std::string::npos)
      << ReadFile(dir_.HostFile("log"));
  EXPECT_EQ(ReadFile(dir_.HostFile("before")), ReadFile(dir_.HostFile("after2")));
}

TEST_F(TerminalSession, ASignalGivesTheTerminalBack) {
  Start(90, 30, 80, 25);
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 10));
  const std::string log = ReadFile(dir_.HostFile("log"));
  const std::string pid = log.substr(6, log.find(' ', 6) - 6);
  Capture("kill -TERM " + pid);
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(ReadFile(dir_.HostFile("status")), "143\n");  // died of SIGTERM
  EXPECT_EQ(ReadFile(dir_.HostFile("before")), ReadFile(dir_.HostFile("after")));
  EXPECT_EQ(Flag("alternate_on"), "0\n");
  EXPECT_EQ(Flag("mouse_any_flag"), "0\n");
}

}  // namespace
}  // namespace tess::display
