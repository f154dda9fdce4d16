#include "platform/posix/OpenFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tess::platform::posix {
namespace {

using FileId = std::pair<dev_t, ino_t>;

// A process fact: the file each open stream's descriptor holds, and the descriptors whose file
// is not asked yet.
std::mutex g_lock;
std::map<int, FileId> g_open;
std::vector<int> g_unnamed;

// Under the lock. A descriptor whose status cannot be read holds no file anyone could name.
void NameTheUnnamed() {
  for (const int fd : g_unnamed) {
    struct stat status;
    if (fstat(fd, &status) == 0) {
      g_open[fd] = {status.st_dev, status.st_ino};
    }
  }
  g_unnamed.clear();
}

}  // namespace

void NoteOpened(int fd, dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_open[fd] = {device, inode};
}

void NoteOpenedUnnamed(int fd) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_unnamed.push_back(fd);
}

void NoteClosed(int fd) {
  std::lock_guard<std::mutex> hold(g_lock);
  const auto unnamed = std::find(g_unnamed.begin(), g_unnamed.end(), fd);
  if (unnamed != g_unnamed.end()) {
    g_unnamed.erase(unnamed);
    return;
  }
  g_open.erase(fd);
}

bool IsOpen(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> hold(g_lock);
  NameTheUnnamed();
  const FileId file{device, inode};
  return std::any_of(g_open.begin(), g_open.end(),
                     [&](const auto& entry) { return entry.second == file; });
}

}  // namespace tess::platform::posix
