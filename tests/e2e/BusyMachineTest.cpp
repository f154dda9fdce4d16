// A busy or odd machine: a second installer while one runs, and FIFOs where the program reads
// its package files, its key script and its transcript. Nothing may hang, and a second
// installer touches nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "Machine.h"
#include "Session.h"

namespace tess::e2e {
namespace {

constexpr int kShortTimeout = 30;  // a run that waits on a FIFO would otherwise wait for ever

const char* const kAlreadyRunningLine =
    "message Setup Error | Setup is already running on this computer / El instalador ya se "
    "está ejecutando en este equipo";

// Whether the process holds an flock, as the kernel lists them.
bool HoldsLock(int pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string owner = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line)) {
    if (line.find("FLOCK") != std::string::npos && line.find(owner) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Starts an installer and stops it once it holds the machine: it is then "running" for as long
// as the test likes. Zero when it never took the lock.
Machine::Started StartAndHold(Machine& machine, const std::string& keys) {
  Machine::Started started = machine.Start(keys);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (started.pid != 0 && !HoldsLock(started.pid)) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the first installer never took the machine";
      kill(started.pid, SIGKILL);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (started.pid != 0) {
    kill(started.pid, SIGSTOP);
  }
  return started;
}

std::string Listing(const fs::path& folder) {
  std::ostringstream text;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    text << fs::relative(entry.path(), folder).string() << " "
         << (entry.is_regular_file() ? std::to_string(entry.file_size()) : "folder") << "\n";
  }
  return text.str();
}

TEST(TwoInstallers, TheSecondSaysSoInBothLanguagesTouchesNothingAndExitsWithOne) {
  Machine machine;
  Machine::Started first = StartAndHold(machine, kEnglish + InstallKeys() + kQuit);
  ASSERT_NE(first.pid, 0);
  const std::string before = Listing(machine.DriveC());

  const RunResult second = machine.Run("Enter\n", {}, kShortTimeout);
  EXPECT_EXIT_CODE(second, 1);
  EXPECT_TRUE(second.Has(kAlreadyRunningLine)) << second.Dump();
  EXPECT_EQ(second.Count("choose"), 0u) << "no language question, no menu\n" << second.Dump();
  EXPECT_EQ(Listing(machine.DriveC()), before);

  kill(first.pid, SIGCONT);
  const RunResult firstRun = machine.Finish(first);
  EXPECT_EXIT_CODE(firstRun, 0);
  EXPECT_EQ(firstRun.LastProgress(), 100) << firstRun.Dump();
}

// A deployment tool's run meets the same refusal: no window, no question, the box in its log with
// the result, the text on standard error for the tool, exit code 1 (try again later), and the disk
// as it was.
TEST(TwoInstallers, ACommandLineActionIsRefusedWithOneAndSaysWhy) {
  Machine machine;
  Machine::Started first = StartAndHold(machine, kEnglish + InstallKeys() + kQuit);
  ASSERT_NE(first.pid, 0);
  const std::string before = Listing(machine.DriveC());

  const fs::path log = machine.Root() / "deploy.log";
  const RunResult second = machine.Run(
      "", {"/install", "/lang=en", "/scanner=composite", "/quiet", "/log=" + log.string()},
      kShortTimeout);
  EXPECT_EXIT_CODE(second, 1);
  EXPECT_NE(second.err.find("Setup is already running on this computer"), std::string::npos)
      << second.Dump();
  const std::string lines = ReadFile(log);
  EXPECT_NE(lines.find("\n" + std::string(kAlreadyRunningLine) + "\nresult 1\n"), std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("\nchoose"), std::string::npos) << lines;
  EXPECT_EQ(Listing(machine.DriveC()), before);

  kill(first.pid, SIGCONT);
  EXPECT_EXIT_CODE(machine.Finish(first), 0);
}

// With one transcript for both, the refusal comes with a session line of its own, right before
// its box, instead of reading as a box of the running installer's session.
TEST(TwoInstallers, TheRefusalHasASessionLineOfItsOwnInASharedTranscript) {
  Machine machine;
  const fs::path shared = machine.Root() / "shared.transcript";
  machine.Set("TESS_TRANSCRIPT", shared.string());
  Machine::Started first = StartAndHold(machine, kEnglish + kQuit);
  ASSERT_NE(first.pid, 0);
  const RunResult second = machine.Run("Enter\n", {}, kShortTimeout);
  EXPECT_EXIT_CODE(second, 1);
  kill(first.pid, SIGCONT);
  EXPECT_EXIT_CODE(machine.Finish(first), 0);

  std::vector<std::string> lines;
  std::string all;
  std::ifstream in(shared);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    all += line + "\n";
  }
  const auto box = std::find(lines.begin(), lines.end(), kAlreadyRunningLine);
  ASSERT_NE(box, lines.end()) << all;
  ASSERT_NE(box, lines.begin()) << all;
  EXPECT_EQ(std::prev(box)->rfind("session ", 0), 0u) << all;
  const auto sessions = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("session ", 0) == 0;
  });
  EXPECT_EQ(sessions, 2) << all;
}

TEST(TwoInstallers, AKilledInstallerLeavesTheMachineFree) {
  Machine machine;
  Machine::Started first = StartAndHold(machine, kEnglish + InstallKeys() + kQuit);
  ASSERT_NE(first.pid, 0);
  kill(first.pid, SIGKILL);
  kill(first.pid, SIGCONT);
  machine.Finish(first);

  const RunResult next = machine.Run(kEnglish + InstallKeys() + kQuit);
  EXPECT_EXIT_CODE(next, 0);
  EXPECT_FALSE(next.Has(kAlreadyRunningLine)) << next.Dump();
  EXPECT_EQ(next.LastProgress(), 100) << next.Dump();
}

// Separate machines are separate: one installer each runs unhindered.
TEST(TwoInstallers, TwoMachinesDoNotBlockEachOther) {
  Machine machine;
  Machine other;
  Machine::Started first = StartAndHold(machine, kEnglish + kQuit);
  ASSERT_NE(first.pid, 0);
  const RunResult elsewhere = other.Run(kEnglish + kQuit, {}, kShortTimeout);
  EXPECT_EXIT_CODE(elsewhere, 0);
  EXPECT_FALSE(elsewhere.Has(kAlreadyRunningLine)) << elsewhere.Dump();
  kill(first.pid, SIGCONT);
  EXPECT_EXIT_CODE(machine.Finish(first), 0);
}

class Fifos : public ::testing::Test {
 protected:
  fs::path Fifo(const std::string& name) {
    const fs::path path = machine_.Root() / name;
    EXPECT_EQ(mkfifo(path.c_str(), 0666), 0);
    return path;
  }
  Machine machine_;
};

// A package file that is a FIFO is a damaged package file: read as nothing, with its usual text.
TEST_F(Fifos, APackageFileThatIsAFifoIsDamaged) {
  const fs::path packages = machine_.Root() / "packages";
  fs::create_directories(packages);
  for (const char* name : {"qvdoc_tess_eng.dat", "qvdoc_tess_spa.dat"}) {
    fs::copy_file(BinDir() / name, packages / name);
  }
  ASSERT_EQ(mkfifo((packages / "qvtutor_tess.dat").c_str(), 0666), 0);
  // Install checks its package files before it asks anything: the box comes first.
  const RunResult run = machine_.Run(kEnglish + Menu(kInstall) + "Enter\n" + kQuit,
                                     {packages.string() + "/"}, kShortTimeout);
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> boxes = run.Lines("message");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Setup Error | Error reading file (pos:0 size:", 0), 0u)
      << run.Dump();
}

TEST_F(Fifos, AKeyScriptThatIsAFifoIsRefusedWithExitCodeTwo) {
  const fs::path keys = Fifo("keys");
  machine_.Set("TESS_KEYS", keys.string());
  const RunResult run = machine_.Run("", {}, kShortTimeout);
  EXPECT_EXIT_CODE(run, 2);
  EXPECT_NE(run.err.find("TESS_KEYS: \"" + keys.string() + "\" is not a plain file"),
            std::string::npos)
      << run.Dump();
  EXPECT_TRUE(run.transcript.empty()) << run.Dump();
}

// A transcript FIFO that nobody reads is refused at start, like any transcript that cannot be
// opened, instead of holding the program before anything is shown.
TEST_F(Fifos, ATranscriptFifoNobodyReadsIsRefusedAtStart) {
  const fs::path transcript = Fifo("transcript");
  machine_.Set("TESS_TRANSCRIPT", transcript.string());
  const RunResult run = machine_.Run(kEnglish + kQuit, {}, kShortTimeout);
  EXPECT_EXIT_CODE(run, 2);
  EXPECT_NE(run.err.find("TESS_TRANSCRIPT: cannot open \"" + transcript.string() + "\""),
            std::string::npos)
      << run.Dump();
}

// One that is read works as a transcript.
TEST_F(Fifos, ATranscriptFifoThatIsReadGetsTheLines) {
  const fs::path transcript = Fifo("transcript");
  machine_.Set("TESS_TRANSCRIPT", transcript.string());
  std::string received;
  std::thread reader([&] {
    std::ifstream in(transcript);
    std::ostringstream all;
    all << in.rdbuf();
    received = all.str();
  });
  const RunResult run = machine_.Run(kEnglish + kQuit, {}, kShortTimeout);
  reader.join();
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_NE(received.find("chosen 8"), std::string::npos) << received;
}

// A transcript that cannot be written is said once, not once per line, and the run goes on.
TEST_F(Fifos, ATranscriptThatCannotBeWrittenIsSaidOnce) {
  machine_.Set("TESS_TRANSCRIPT", "/dev/full");
  const RunResult run = machine_.Run(kEnglish + kQuit, {}, kShortTimeout);
  EXPECT_EXIT_CODE(run, 0);
  const std::string said = "TESS_TRANSCRIPT: cannot write to \"/dev/full\"";
  const size_t first = run.err.find(said);
  EXPECT_NE(first, std::string::npos) << run.Dump();
  EXPECT_EQ(run.err.find(said, first + 1), std::string::npos) << run.Dump();
}

}  // namespace
}  // namespace tess::e2e
