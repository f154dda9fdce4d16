// Directory listings of the simulated host. Entries are read whole at Open and sorted the way
// an NTFS folder lists them ("." and ".." first, then by name ignoring case), so that what a
// caller deletes or shows does not depend on the host file system's order.
#include "platform/Listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/ListingOrder.h"
#include "platform/Wildcard.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/HostStat.h"

namespace tess::platform {
namespace {

class PosixListing final : public Listing {
 public:
  explicit PosixListing(std::vector<ListingEntry> entries) : entries_(std::move(entries)) {}

  bool Next(ListingEntry& out) override {
    if (next_ >= entries_.size()) {
      return false;
    }
    out = entries_[next_++];
    return true;
  }

 private:
  std::vector<ListingEntry> entries_;
  size_t next_ = 0;
};

ListingEntry Describe(const std::string& folder, const char* name) {
  ListingEntry entry;
  entry.name = name;
  std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
  struct stat host;
  if (lstat(path.c_str(), &host) == 0) {
    entry.isLink = S_ISLNK(host.st_mode);
    struct stat target;
    entry.linksToFolder =
        entry.isLink && stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    entry.isDirectory = S_ISDIR(host.st_mode);  // a link to a folder is a link, not a folder
    entry.readOnly = !entry.isLink && posix::IsReadOnly(host);
  }
  return entry;
}

}  // namespace

std::unique_ptr<Listing> Listing::Open(const char* directoryOrPattern) {
  if (directoryOrPattern == nullptr || directoryOrPattern[0] == '\0') {
    return nullptr;
  }
  auto [folder, pattern] = SplitListingPath(directoryOrPattern);
  if (folder.empty()) {
    folder = ".";  // a bare pattern: the current directory, c:\ on this host
  }
  std::string hostFolder;
  if (!posix::ToHostPath(folder.c_str(), posix::Lookup::Existing, hostFolder)) {
    return nullptr;
  }
  DIR* directory = opendir(hostFolder.c_str());
  if (directory == nullptr) {
    return nullptr;
  }
  std::vector<ListingEntry> entries;
  while (const dirent* found = readdir(directory)) {
    if (pattern.empty() || MatchesWildcard(pattern, found->d_name)) {
      entries.push_back(Describe(hostFolder, found->d_name));
    }
  }
  closedir(directory);
  std::sort(entries.begin(), entries.end(), ListedBefore);
  return std::make_unique<PosixListing>(std::move(entries));
}

}  // namespace tess::platform
