// One simulated Windows machine for end-to-end runs of the real program: a fresh drive c:, a
// desktop and an application-data folder in a temporary directory, and a way to run setup_tess
// on it with a key script and read back its transcript.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace tess::e2e {

namespace fs = std::filesystem;

// Where the build put the program, its package files and its logo.
fs::path BinDir();
fs::path ProgramFile();

struct RunResult {
  int exitCode = -1;
  bool timedOut = false;
  std::vector<std::string> transcript;  // UTF-8 lines
  std::string out;                      // standard output
  std::string err;                      // standard error

  // Lines that start with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;
  size_t Count(const std::string& prefix) const { return Lines(prefix).size(); }
  bool Has(const std::string& line) const;
  // The value of the last "progress N" line, -1 when the bar never appeared.
  int LastProgress() const;
  std::string Dump() const;  // for failure messages
};

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // A Windows path on drive c: ("c:\vad\qvb.exe") as the host file that stands for it.
  fs::path Host(const std::string& windowsPath) const;
  const fs::path& Root() const { return root_; }
  fs::path DriveC() const { return root_ / "drive_c"; }
  fs::path Desktop() const { return Host(kDesktop); }
  fs::path QuickLaunch() const;
  fs::path Product() const { return Host("c:\\vad"); }

  // Environment for the next runs (in addition to the display and host settings).
  void Set(const std::string& name, const std::string& value) { environment_[name] = value; }
  void Unset(const std::string& name) { environment_.erase(name); }

  // Runs another copy of the program (a patched one) instead of the build's.
  void SetProgram(const fs::path& program) { program_ = program; }

  // The next runs as the unprivileged user `uid` (who owns the machine's files from then on),
  // allowed `processes` processes, its threads counted among them: a limit that binds only a user
  // without the right to exceed it. Only root may start them; false otherwise.
  bool RunAsLimitedUser(unsigned uid, unsigned processes);

  // Runs the program with TESS_DISPLAY=script and the given key script; arguments after the
  // program name as given. Waits at most `timeoutSeconds`.
  RunResult Run(const std::string& keys, const std::vector<std::string>& arguments = {},
                int timeoutSeconds = 300);

  // The same, in two halves, for tests that run two copies at once: Start returns the running
  // program's process id (0 when it could not start), Finish waits for it.
  struct Started {
    int pid = 0;
    std::string name;        // the run's files in the machine's folder
    std::string transcript;  // the run's own, or the one the test set
    std::string startError;
  };
  Started Start(const std::string& keys, const std::vector<std::string>& arguments = {});
  RunResult Finish(const Started& started, int timeoutSeconds = 300);

  // TESS_KEYS and TESS_TRANSCRIPT set with Set() replace the run's own key file and transcript.

  static constexpr const char* kDesktop = "c:\\Users\\operator\\Desktop";
  static constexpr const char* kAppData = "c:\\Users\\operator\\AppData\\Roaming";

 private:
  testing::TestFolder folder_;  // holds the machine's files; goes with it, read-only ones too
  fs::path root_;
  fs::path program_;
  std::map<std::string, std::string> environment_;
  int runs_ = 0;
  unsigned limitedUid_ = 0;  // 0: runs as the test does
  unsigned processLimit_ = 0;
};

// Whole-file helpers.
std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);
int64_t ModificationTime(const fs::path& path);  // seconds since 1970-01-01 UTC
void SetModificationTime(const fs::path& path, int64_t seconds);

}  // namespace tess::e2e
