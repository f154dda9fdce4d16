#include "platform/posix/OpenFiles.h"

#include <map>
#include <utility>

namespace tess::platform::posix {
namespace {

// A process fact: how many of this process's streams hold each file.
std::map<std::pair<dev_t, ino_t>, int> g_open;

}  // namespace

void NoteOpened(dev_t device, ino_t inode) {
  ++g_open[{device, inode}];
}

void NoteClosed(dev_t device, ino_t inode) {
  auto it = g_open.find({device, inode});
  if (it != g_open.end() && --it->second <= 0) {
    g_open.erase(it);
  }
}

bool IsOpen(dev_t device, ino_t inode) {
  return g_open.count({device, inode}) != 0;
}

}  // namespace tess::platform::posix
