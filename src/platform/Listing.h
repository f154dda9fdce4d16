// Directory listings with Windows wildcard rules (case-insensitive `*` and `?`).
#pragma once

#include <memory>
#include <string>

namespace tess::platform {

struct ListingEntry {
  std::string name;
  bool isDirectory = false;
  bool isLink = false;         // symbolic link or reparse point; never entered
  bool linksToFolder = false;  // a link that stands for a folder (a junction, a folder link)
  bool readOnly = false;
};

class Listing {
 public:
  // A directory yields its entries (with "." and ".."); a path whose last component holds `*`
  // or `?` yields the entries of its folder that match. Null when it cannot be listed.
  static std::unique_ptr<Listing> Open(const char* directoryOrPattern);
  virtual ~Listing() = default;
  virtual bool Next(ListingEntry& out) = 0;  // false at the end
};

}  // namespace tess::platform
