/*
 * Keeps two folder handles behind one mutex, each matched by a string before it is shared out: the
 * drive's folder answers repeatedly, the checked folder only until the next request, matching or
 * not.
 */
#include "platform/posix/KeptTreeHandles.h"

#include <mutex>

namespace tess::platform::posix {
namespace {

std::mutex g_lock;
FolderHandle g_drive;  // closed when forgotten and no call still holds it
std::string g_checkedKey;
FolderHandle g_checked;

}  // namespace

bool ShareKeptDriveFolder(const std::string& hostPath, FolderHandle& out) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_drive.fd() < 0 || g_drive.hostPath() != hostPath) {
    return false;
  }
  out.Share(g_drive);
  return true;
}

void KeepDriveFolder(const FolderHandle& drive) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_drive.Share(drive);
}

void HandOnCheckedFolder(std::string key, const FolderHandle& folder) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_checkedKey = std::move(key);
  g_checked.Share(folder);
}

bool TakeCheckedFolder(std::string_view key, FolderHandle& out) {
  std::lock_guard<std::mutex> hold(g_lock);
  // An emptied slot has an empty key, which an empty `key` would equal; the descriptor test
  // refuses it.
  const bool taken = g_checked.fd() >= 0 && key == g_checkedKey;
  if (taken) {
    out.Share(g_checked);
  }
  g_checkedKey.clear();
  g_checked.Reset(-1, {});
  return taken;
}

void DropCheckedFolder() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_checkedKey.clear();
  g_checked.Reset(-1, {});
}

void ForgetKeptTreeHandles() {
  // Must come before the lock below, since it takes g_lock itself and a std::mutex is not
  // recursive.
  DropCheckedFolder();
  std::lock_guard<std::mutex> hold(g_lock);
  g_drive.Reset(-1, {});
}

}  // namespace tess::platform::posix
