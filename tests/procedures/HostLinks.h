// What the procedures' tests need of the host beyond the platform layer: planting directory links
// and holding a file open the way another program would.
#pragma once

#include <memory>
#include <string>

namespace tess::testing {

// A symbolic link (a junction's stand-in) at `link` to the existing directory `target`, both
// Windows paths. False when the host cannot make one.
bool MakeDirectoryLink(const std::string& link, const std::string& target);

// Keeps `path` open without sharing delete access for its lifetime. Null where the host lets an
// open file be deleted anyway (POSIX).
class HeldFile {
 public:
  virtual ~HeldFile() = default;
};
std::unique_ptr<HeldFile> HoldOpen(const std::string& path);

}  // namespace tess::testing
