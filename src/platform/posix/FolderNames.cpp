// A kept folder is trusted while its device, inode, modification and change times are those
// seen when it was read; this process's own creations advance them through NoteCreated. Any
// other change to the folder (a deletion, another process) moves its times, and the folder is
// read again. On a file system with whole-second times, another process's creation within the
// same second as the read can go unseen until the folder changes again; the simulated host
// is a single installer run, where that does not occur.
#include "platform/posix/FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <unordered_map>

#include "platform/AsciiCase.h"

namespace tess::platform::posix {
namespace {

struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

struct KeptFolder {
  Stamp stamp;
  std::unordered_map<std::string, std::string> byFoldedName;  // folded -> smallest actual name
};

constexpr size_t kKeptFolders = 32;
std::map<std::string, KeptFolder> g_folders;  // a process fact, like the host settings

// The folder by its path, or by its handle when one is held (folderFd >= 0).
struct FolderRef {
  const std::string& path;
  int fd = -1;
};

bool StampOf(const FolderRef& folder, Stamp& out) {
  struct stat status;
  const int result =
      folder.fd >= 0 ? fstat(folder.fd, &status) : stat(folder.path.c_str(), &status);
  if (result != 0 || !S_ISDIR(status.st_mode)) {
    return false;
  }
  out.device = status.st_dev;
  out.inode = status.st_ino;
  out.modified = status.st_mtim;
  out.changed = status.st_ctim;
  return true;
}

void Learn(KeptFolder& kept, const std::string& name) {
  auto [it, added] = kept.byFoldedName.emplace(FoldedName(name), name);
  if (!added && name < it->second) {
    it->second = name;
  }
}

// The stamp is taken before reading, so a change during the read shows at the next lookup.
DIR* OpenListing(const FolderRef& folder) {
  if (folder.fd < 0) {
    return opendir(folder.path.c_str());
  }
  const int fd = openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* directory = fd >= 0 ? fdopendir(fd) : nullptr;
  if (directory == nullptr && fd >= 0) {
    close(fd);
  }
  return directory;
}

bool Read(const FolderRef& folder, const Stamp& stamp, KeptFolder& kept) {
  DIR* directory = OpenListing(folder);
  if (directory == nullptr) {
    return false;
  }
  kept.stamp = stamp;
  kept.byFoldedName.clear();
  while (const dirent* entry = readdir(directory)) {
    Learn(kept, entry->d_name);
  }
  closedir(directory);
  return true;
}

// Kept by path: a folder held open under the path of one that was read is another folder when
// its device or inode differ, and is read afresh.
const KeptFolder* Current(const FolderRef& folder) {
  Stamp stamp;
  if (!StampOf(folder, stamp)) {
    g_folders.erase(folder.path);
    return nullptr;
  }
  auto it = g_folders.find(folder.path);
  if (it != g_folders.end() && it->second.stamp == stamp) {
    return &it->second;
  }
  if (it == g_folders.end() && g_folders.size() >= kKeptFolders) {
    g_folders.clear();
  }
  KeptFolder& kept = g_folders[folder.path];
  if (!Read(folder, stamp, kept)) {
    g_folders.erase(folder.path);
    return nullptr;
  }
  return &kept;
}

bool Find(const FolderRef& folder, std::string_view name, std::string& found) {
  const KeptFolder* kept = Current(folder);
  if (kept == nullptr) {
    return false;
  }
  auto it = kept->byFoldedName.find(FoldedName(name));
  if (it == kept->byFoldedName.end()) {
    return false;
  }
  found = it->second;
  return true;
}

void Note(const FolderRef& folder, const std::string& name) {
  auto it = g_folders.find(folder.path);
  if (it == g_folders.end()) {
    return;
  }
  Stamp stamp;
  if (!StampOf(folder, stamp)) {
    g_folders.erase(it);
    return;
  }
  it->second.stamp = stamp;
  Learn(it->second, name);
}

}  // namespace

bool FindIgnoringCase(const std::string& folder, std::string_view name, std::string& found) {
  const std::string path = folder.empty() ? std::string("/") : folder;
  return Find(FolderRef{path}, name, found);
}

void NoteCreated(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) {
    return;
  }
  const std::string folder = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
  Note(FolderRef{folder}, hostPath.substr(slash + 1));
}

bool FindIgnoringCaseIn(int folderFd, const std::string& folder, std::string_view name,
                        std::string& found) {
  return Find(FolderRef{folder, folderFd}, name, found);
}

void NoteCreatedIn(int folderFd, const std::string& folder, const std::string& name) {
  Note(FolderRef{folder, folderFd}, name);
}

}  // namespace tess::platform::posix
