// Windows' file-name wildcards: `*` any run, `?` one character, letters A-Z in either case.
// As in a Windows listing, "*.*" matches every name and "name.*" also matches "name".
#pragma once

#include <string_view>

namespace tess::platform {

bool HasWildcard(std::string_view name);
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace tess::platform
