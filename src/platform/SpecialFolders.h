// Shell special folders.
#pragma once

#include <string>

namespace tess::platform {

constexpr int kCsidlDesktopDirectory = 16;
constexpr int kCsidlAppData = 26;

// The folder's path, or false when the shell has none.
bool GetSpecialFolderPath(int csidl, std::string& out);

}  // namespace tess::platform
