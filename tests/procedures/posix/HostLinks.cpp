/*
 * Plants links with symlink after turning both Windows paths into host paths, and holds no files
 * open, so tests that need a held file skip themselves.
 */
#include "HostLinks.h"

#include <unistd.h>

#include "platform/posix/HostPath.h"

namespace tess::testing {

using platform::posix::Lookup;
using platform::posix::ToHostPath;

bool MakeDirectoryLink(const std::string& link, const std::string& target) {
  std::string hostLink;
  std::string hostTarget;
  // The link does not exist yet, whereas the target must.
  if (!ToHostPath(link.c_str(), Lookup::ForCreation, hostLink) ||
      !ToHostPath(target.c_str(), Lookup::Existing, hostTarget)) {
    return false;
  }
  return symlink(hostTarget.c_str(), hostLink.c_str()) == 0;
}

std::unique_ptr<HeldFile> HoldOpen(const std::string&) {
  return nullptr;
}

}  // namespace tess::testing
