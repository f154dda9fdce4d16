/*
 * Launches the setup program as a child process against a directory tree laid out like a Windows
 * drive, then collects what the run produced. Start writes the key script, builds the environment
 * and arguments and launches the child; Finish waits for it and reads back the transcript and
 * captured output; Run chains the two. The values in environment_ and the user set by
 * RunAsLimitedUser carry over to later runs. Finish belongs on the Machine that made the Started,
 * because it rebuilds the output paths from root_ and the run's name.
 */
#include "Machine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tess::e2e {

fs::path BinDir() {
  return fs::path(TESS_E2E_BIN_DIR);
}
fs::path ProgramFile() {
  return BinDir() / "setup_tess";
}

// Matches keep transcript order, which LastProgress relies on to take the newest. A line shorter
// than the prefix never matches.
std::vector<std::string> RunResult::Lines(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : transcript) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

bool RunResult::Has(const std::string& line) const {
  for (const std::string& shown : transcript) {
    if (shown == line) {
      return true;
    }
  }
  return false;
}

// "progress " is nine characters long, so the offset lands on the number: "progress 42" gives 42.
// With no such line the result is -1, which stays distinct from a reported 0.
int RunResult::LastProgress() const {
  const std::vector<std::string> progress = Lines("progress ");
  return progress.empty() ? -1 : std::atoi(progress.back().c_str() + 9);
}

std::string RunResult::Dump() const {
  std::ostringstream text;
  text << "exit " << exitCode << (timedOut ? " (timed out)" : "") << "\n--- transcript\n";
  for (const std::string& line : transcript) {
    text << line << "\n";
  }
  text << "--- stderr\n" << err << "--- stdout (first 2000)\n" << out.substr(0, 2000);
  return text.str();
}

std::string ReadFile(const fs::path& path) {
  return testing::ReadHostFile(path.string());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  testing::WriteHostFile(path.string(), bytes);
}

// Follows symbolic links and drops fractions of a second; -1 means stat failed.
int64_t ModificationTime(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return -1;
  }
  return static_cast<int64_t>(status.st_mtime);
}

void SetModificationTime(const fs::path& path, int64_t seconds) {
  struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  utimes(path.c_str(), times);
}

namespace {

// A transcript a test made a FIFO or a device is the test's to read: opening it here would wait.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::error_code error;
  // The overload taking an error code reports a missing file as false instead of throwing, so a
  // run that ended before writing a transcript yields no lines.
  if (!fs::is_regular_file(path, error)) {
    return lines;
  }
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

// The parent's environment without any setting of the program, then the run's own, which
// replace the parent's of the same name.
std::vector<std::string> RunEnvironment(const std::map<std::string, std::string>& own) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // rfind with position 0 is a starts-with test. An inherited "TZ=Europe/Paris" has the name
    // "TZ" and is dropped, so the run sees only the TZ given in `own`.
    const bool programSetting = name.rfind("TESS_", 0) == 0 || name.rfind("DDRAW_", 0) == 0 ||
                                name == "TZ" || name == "FULLSCREEN" || name == "USEGDI" ||
                                name == "SYSTEMMEMORY" || name.rfind("FULLSCREENWIN", 0) == 0;
    if (!programSetting && own.count(name) == 0) {
      result.push_back(text);
    }
  }
  for (const auto& [name, value] : own) {
    result.push_back(name + "=" + value);
  }
  return result;
}

// The pointers borrow the strings' storage, so `texts` must outlive them and stay unchanged until
// the program is launched. The closing null is how exec and spawn find the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// Every entry from `folder` down (links themselves, not what they name) given to `uid`.
void GiveTo(const fs::path& folder, unsigned uid) {
  (void)!lchown(folder.c_str(), uid, uid);
  // With an error code the walk ends quietly at a directory it cannot read, and the entries not
  // yet reached keep their owner.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    (void)!lchown(it->path().c_str(), uid, uid);
  }
}

// The child's side of a limited run: only calls that are safe between fork and exec.
[[noreturn]] void ExecLimited(unsigned uid, unsigned processes, const char* out, const char* err,
                              char* const* argv, char* const* environment) {
  // The files are opened before the user changes, so the limited user needs no right to create
  // them.
  const int in = open("/dev/null", O_RDONLY);
  const int outFile = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFile = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || outFile < 0 || errFile < 0 || dup2(in, 0) < 0 || dup2(outFile, 1) < 0 ||
      dup2(errFile, 2) < 0) {
    _exit(126);
  }
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = processes;
  // setuid comes last because dropping root takes away the right to change groups. The process
  // limit counts all processes of that user, not just this run's children.
  if (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgroups(0, nullptr) != 0 || setgid(uid) != 0 ||
      setuid(uid) != 0) {
    _exit(126);
  }
  // execve returns only on failure. _exit then leaves without running the parent's exit handlers
  // or flushing its copied buffers.
  execve(argv[0], argv, environment);
  _exit(127);
}

// Waits for the child; kills it when it outlives the timeout.
int WaitFor(pid_t child, int timeoutSeconds, bool& timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      break;
    }
    // Checked after the poll, so a child that has already ended counts as finished even past the
    // deadline.
    if (std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      kill(child, SIGKILL);
      // Blocks until the killed child is reaped, so no zombie remains.
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  // Follows the shell's convention: a child ended by signal 11 gives 139.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

// Members are initialised in declaration order, so folder_ has to be declared before root_.
Machine::Machine() : root_(folder_.HostPath()) {
  fs::create_directories(DriveC());
  fs::create_directories(Desktop());
  fs::create_directories(QuickLaunch());
  environment_["TESS_DISPLAY"] = "script";
  environment_["TESS_DRIVE_C"] = DriveC().string();
  environment_["TESS_DESKTOP_DIR"] = kDesktop;
  environment_["TESS_APPDATA_DIR"] = kAppData;
  environment_["TZ"] = "UTC";
  // The suites run once per number of decoding workers; the runs get the suite's.
  if (const char* threads = std::getenv("TESS_THREADS")) {
    // RunEnvironment strips inherited TESS_ names, so the value reaches the runs only through this
    // copy.
    environment_["TESS_THREADS"] = threads;
  }
}

Machine::~Machine() = default;

fs::path Machine::Host(const std::string& windowsPath) const {
  std::string rest = windowsPath;
  if (rest.size() >= 2 && (rest[0] == 'c' || rest[0] == 'C') && rest[1] == ':') {
    rest = rest.substr(2);
  }
  for (char& c : rest) {
    if (c == '\\') {
      c = '/';
    }
  }
  // Joining a path that starts with a slash would discard DriveC(). "C:\Games\Tess" becomes
  // "/Games/Tess", then "Games/Tess" below the drive.
  while (!rest.empty() && rest[0] == '/') {
    rest.erase(0, 1);
  }
  return DriveC() / rest;
}

// Changing user needs root. Zero is refused because Start reads a limitedUid_ of 0 as "no limited
// user"; a refusal leaves the earlier settings in place.
bool Machine::RunAsLimitedUser(unsigned uid, unsigned processes) {
  if (geteuid() != 0 || uid == 0) {
    return false;
  }
  limitedUid_ = uid;
  processLimit_ = processes;
  return true;
}

fs::path Machine::QuickLaunch() const {
  return Host(std::string(kAppData) + "\\Microsoft\\Internet Explorer\\Quick Launch");
}

RunResult Machine::Run(const std::string& keys, const std::vector<std::string>& arguments,
                       int timeoutSeconds) {
  return Finish(Start(keys, arguments), timeoutSeconds);
}

Machine::Started Machine::Start(const std::string& keys,
                                const std::vector<std::string>& arguments) {
  Started started;
  // A fresh number per start keeps the files of overlapping runs apart.
  started.name = "run" + std::to_string(++runs_);
  const fs::path keyFile = root_ / (started.name + ".keys");
  const fs::path transcript = root_ / (started.name + ".transcript");
  const fs::path out = root_ / (started.name + ".out");
  const fs::path err = root_ / (started.name + ".err");
  WriteFile(keyFile, keys);

  std::map<std::string, std::string> own = environment_;
  // emplace keeps an existing entry, so a test's own TESS_KEYS wins. The transcript path below is
  // likewise read back from the map, so Finish opens the file the program was told to use.
  own.emplace("TESS_KEYS", keyFile.string());
  // A test that names a transcript of its own sees the runs append to it.
  started.transcript = own.emplace("TESS_TRANSCRIPT", transcript.string()).first->second;
  std::vector<std::string> environment = RunEnvironment(own);
  std::vector<char*> environmentPointers = Pointers(environment);

  std::vector<std::string> argv{program_.empty() ? ProgramFile().string() : program_.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argvPointers = Pointers(argv);

  if (limitedUid_ != 0) {
    // The user reaches the machine through the private temporary folder that holds it.
    GiveTo(root_.parent_path(), limitedUid_);
    // The argument and environment arrays are built before the fork, since allocating memory in
    // the child may deadlock.
    const pid_t child = fork();
    if (child == 0) {
      ExecLimited(limitedUid_, processLimit_, out.c_str(), err.c_str(), argvPointers.data(),
                  environmentPointers.data());
    }
    if (child < 0) {
      started.startError = std::string("cannot start the program: ") + std::strerror(errno);
      return started;
    }
    started.pid = child;
    return started;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  // posix_spawn returns its error number rather than setting errno, hence strerror(spawned).
  const int spawned = posix_spawn(&child, argvPointers[0], &actions, nullptr, argvPointers.data(),
                                  environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    started.startError = std::string("cannot start the program: ") + std::strerror(spawned);
    return started;
  }
  started.pid = child;
  return started;
}

RunResult Machine::Finish(const Started& started, int timeoutSeconds) {
  RunResult result;
  // A pid of 0 marks a failed start: there is nothing to wait for, and the reason goes into err.
  if (started.pid == 0) {
    result.err = started.startError;
    return result;
  }
  // Waiting comes first, because the files may still be growing while the child runs.
  result.exitCode = WaitFor(started.pid, timeoutSeconds, result.timedOut);
  result.transcript = ReadLines(started.transcript);
  result.out = ReadFile(root_ / (started.name + ".out"));
  result.err = ReadFile(root_ / (started.name + ".err"));
  // A run that a sanitizer stopped may still end with the code a test expects (1).
  EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.Dump();
  EXPECT_EQ(result.err.find("runtime error:"), std::string::npos) << result.Dump();
  // These expectations are non-fatal, so the test fails but still receives the result.
  EXPECT_FALSE(result.timedOut) << result.Dump();
  return result;
}

}  // namespace tess::e2e
