// The order a Windows (NTFS) folder lists its entries in: "." and ".." first, then by name
// ignoring A-Z case, so that what a caller deletes or shows does not depend on the host file
// system's order.
#pragma once

#include <algorithm>
#include <string>

#include "platform/AsciiCase.h"
#include "platform/Listing.h"

namespace tess::platform {

inline int ListingRank(const std::string& name) {
  return name == "." ? 0 : name == ".." ? 1 : 2;
}

inline bool ListedBefore(const ListingEntry& a, const ListingEntry& b) {
  if (ListingRank(a.name) != ListingRank(b.name)) {
    return ListingRank(a.name) < ListingRank(b.name);
  }
  const size_t length = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < length; ++i) {
    const char x = FoldCase(a.name[i]);
    const char y = FoldCase(b.name[i]);
    if (x != y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
  }
  return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
}

}  // namespace tess::platform
