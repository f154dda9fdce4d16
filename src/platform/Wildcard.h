// Windows' file-name wildcards: `*` any run, `?` one character, letters A-Z in either case.
// As in a Windows listing, "*.*" matches every name and "name.*" also matches "name".
#pragma once

#include <string>
#include <string_view>

namespace tess::platform {

bool HasWildcard(std::string_view name);
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// What a listing is asked for: when the last component (after the last `\`, `/` or `:`) holds a
// wildcard, it is the pattern and `folder` is what stands before it, separator included (empty
// for a bare pattern); otherwise the whole path is the folder and the pattern is empty.
struct ListingPath {
  std::string folder;
  std::string pattern;
};
ListingPath SplitListingPath(std::string_view path);

}  // namespace tess::platform
