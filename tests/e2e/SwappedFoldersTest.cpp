// Another user exchanges a folder of the product with a link to a folder of their own, as fast as
// the system lets them, while Install or Uninstall runs (renameat2 with RENAME_EXCHANGE, the
// tightest race a standard user can run). Each action may fail part-way, as it should; nothing at
// the link's target may change. Each case counts its runs and the files changed outside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "Machine.h"
#include "Session.h"

namespace tess::e2e {
namespace {

constexpr int kRuns = 3;

// Names in `after` that differ from `before`, either way.
size_t Changed(const std::map<std::string, std::string>& before,
               const std::map<std::string, std::string>& after) {
  size_t changed = 0;
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    changed += found == after.end() || found->second != bytes ? 1 : 0;
  }
  for (const auto& [name, bytes] : after) {
    changed += before.count(name) == 0 ? 1 : 0;
  }
  return changed;
}

// Exchanges `folder` and `link` until stopped.
class Exchanger {
 public:
  Exchanger(const fs::path& folder, const fs::path& link)
      : thread_([this, folder, link] {
          while (!stop_.load()) {
            if (renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) {
              ++exchanges_;
            }
          }
        }) {}
  ~Exchanger() { Stop(); }
  long Stop() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    return exchanges_.load();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> exchanges_{0};
  std::thread thread_;
};

// A folder of the other user's beside the product, holding what `like` holds (every file's bytes
// their own), so that a write or a deletion through the link shows.
fs::path OtherUsersFolder(const Machine& machine, const fs::path& like) {
  const fs::path outside = machine.Root() / "outside";
  fs::remove_all(outside);
  fs::create_directories(outside);
  if (fs::exists(like)) {
    fs::copy(like, outside, fs::copy_options::recursive);
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside)) {
    if (entry.is_regular_file()) {
      WriteFile(entry.path(), "the other user's " + entry.path().filename().string());
    }
  }
  WriteFile(outside / "marker.txt", "the other user's");
  return outside;
}

struct Case {
  const char* action;
  bool installedFirst;
  const char* folder;  // exchanged with the link, relative to drive c:
  std::string keys;    // a box may or may not come; a key script that ends early ends the run
};

const std::string kContinue = "Up Enter\n";

const Case kCases[] = {
    {"Install", false, "vad", kEnglish + InstallKeys() + "Enter\n" + kQuit},
    {"Install", true, "vad/sty", kEnglish + InstallKeys() + "Enter\n" + kQuit},
    {"Uninstall", true, "vad", kEnglish + Menu(kUninstall) + kContinue + kContinue + kQuit},
    {"Uninstall", true, "vad/tbl", kEnglish + Menu(kUninstall) + kContinue + kContinue + kQuit},
};

TEST(SwappedFolders, AFolderExchangedWithALinkDuringTheActionLetsNothingOut) {
  size_t changedOutside = 0;
  for (const Case& c : kCases) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(c.action) + " with " + c.folder + " exchanged, run " +
                   std::to_string(run + 1));
      Machine machine;
      if (c.installedFirst) {
        ASSERT_EQ(machine.Run(kEnglish + InstallKeys() + kQuit).exitCode, 0);
      }
      const fs::path folder = machine.DriveC() / c.folder;
      fs::create_directories(folder);
      const fs::path outside = OtherUsersFolder(machine, folder);
      const fs::path link = folder.string() + ".swap";
      fs::create_directory_symlink(outside, link);
      const auto before = Tree(outside);

      Exchanger other(folder, link);
      const RunResult result = machine.Run(c.keys, {}, 120);
      const long exchanges = other.Stop();
      EXPECT_FALSE(result.timedOut) << result.Dump();
      EXPECT_GT(exchanges, 10) << "the other user hardly ran";
      const size_t changed = Changed(before, Tree(outside));
      EXPECT_EQ(changed, 0u) << "files changed at the link's target after " << exchanges
                             << " exchanges";
      changedOutside += changed;
    }
  }
  RecordProperty("files_changed_outside", static_cast<int>(changedOutside));
}

}  // namespace
}  // namespace tess::e2e
