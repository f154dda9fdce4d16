// The rules a file's name must meet before it goes into a package: the installer joins it to a
// destination directory, so it must stay below that directory and be a name Windows can create.
#pragma once

#include <string>

namespace tess::pack {

constexpr size_t kMaxEntryName = 128;

// Empty `problem` and true when `name` may be packed; otherwise false and what is wrong with it.
bool CheckEntryName(const std::string& name, std::string& problem);

}  // namespace tess::pack
