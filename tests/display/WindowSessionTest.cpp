// Opens the window backend on a virtual X display (Xvfb): the picture is read back from the X
// server with ImageMagick, keys and clicks are sent through the XTEST extension.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "XvfbServer.h"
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

class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Capture("command -v Xvfb").empty() || Capture("command -v import").empty()) {
      GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
    }
    ASSERT_TRUE(xvfb_.Start()) << "Xvfb did not start";
    display_ = xvfb_.Display();
  }
  void TearDown() override {
    if (demo_ > 0) {
      kill(demo_, SIGKILL);
      waitpid(demo_, nullptr, 0);
    }
  }

  void StartDemo() {
    const std::string demo = testing::TestBinDir() + "/window_demo";
    const std::string log = dir_.HostFile("log");
    demo_ = fork();
    if (demo_ == 0) {
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      // What the X and GL libraries keep until exit is theirs, not a leak of ours.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      execl(demo.c_str(), demo.c_str(), log.c_str(), "40", "10", static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  std::string X(const std::string& command) {
    return Capture("DISPLAY=" + display_ + " " + command);
  }

  void Send(const std::string& actions) { xvfb_.Send(actions, 0.05); }

  int WaitDemo() {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
      if (waitpid(demo_, &status, WNOHANG) == demo_) {
        demo_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(20000);
    }
    return -1;
  }

  tess::testing::XvfbServer xvfb_;
  pid_t demo_ = 0;
  std::string display_;
  TestFolder dir_;
};

TEST_F(WindowSession, ShowsTheImageAndTurnsKeysAndClicksIntoEvents) {
  StartDemo();
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 20)) << ReadFile(dir_.HostFile("log"));
  EXPECT_NE(ReadFile(dir_.HostFile("log")).find(" 16 1\n"), std::string::npos);  // 16 bits, mouse
  // A window of the frame's pixel size, with the title and class, where it was asked to be.
  const std::string tree = X("xwininfo -root -tree");
  EXPECT_NE(tree.find("\"Demo Window é\""), std::string::npos) << tree;
  EXPECT_NE(tree.find("(\"Demo Class\" \"Demo Class\")"), std::string::npos) << tree;
  EXPECT_NE(tree.find("320x140+96+16"), std::string::npos) << tree;
  // Its left half is red and its right half blue. The frame may reach the X server a little
  // after "ready", so the screen is read until it shows both halves, for up to ten seconds.
  const std::string shot = dir_.HostFile("root.png");
  std::string histogram;
  WaitUntil(
      [&] {
        X("import -window root " + ShellQuote(shot));
        histogram = Capture("convert " + ShellQuote(shot) + " -format %c histogram:info:-");
        return histogram.find("22400: (255,0,0) #FF0000") != std::string::npos &&
               histogram.find("22400: (0,0,255) #0000FF") != std::string::npos;
      },
      10, std::chrono::milliseconds(100));
  EXPECT_NE(histogram.find("22400: (255,0,0) #FF0000"), std::string::npos) << histogram;
  EXPECT_NE(histogram.find("22400: (0,0,255) #0000FF"), std::string::npos) << histogram;

  // The window spans x 96-415, y 16-155 on the 1024x768 screen.
  Send("move:104,22 Down Return Shift_L+Tab Tab F1 F10 Home End BackSpace Delete a click");
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "mouse 8 6 0", 10))
      << ReadFile(dir_.HostFile("log"));
  Send("Escape");
  EXPECT_EQ(WaitDemo(), 0);
  std::string log = ReadFile(dir_.HostFile("log"));
  log = log.substr(log.find('\n') + 1);
  // Motion reports come before the keys; from the first key on, the events come in order.
  const std::string keys = log.substr(log.find("key "));
  EXPECT_EQ(keys,
            "key 0x5000\nkey 0x1c0d\nkey 0x0f00\nkey 0x0f09\nkey 0x3b00\nkey 0x4400\n"
            "key 0x4700\nkey 0x4f00\nkey 0x0e08\nkey 0x5300\nkey 0x0061\nmouse 8 6 1\n"
            "mouse 8 6 0\nkey 0x011b\nclosed\n")
      << log;
}

TEST_F(WindowSession, TheKeyboardPollNeverWaitsAndSeesWhatIsTyped) {
  StartDemo();
  ASSERT_TRUE(WaitForFile(dir_.HostFile("log"), "ready", 20)) << ReadFile(dir_.HostFile("log"));
  ASSERT_NO_FATAL_FAILURE(ExpectThePollNeverWaits(dir_.HostFile("log"), "move:244,82 p",
                                                  [&](const std::string& keys) { Send(keys); }));
  Send("Escape");
  EXPECT_EQ(WaitDemo(), 0);
}

}  // namespace
}  // namespace tess::display
