// Reads a shell link back with a reader that is not ours: Debian's lnkinfo on Linux, the shell's
// own IShellLinkA under Windows.
#pragma once

#include <string>

namespace tess::testing {

struct LinkFields {
  std::string target;
  std::string description;
  std::string arguments;
  std::string workingDirectory;
};

// False (with `error` set) when the link cannot be read.
bool ReadShellLink(const std::string& windowsLinkPath, LinkFields& out, std::string& error);

}  // namespace tess::testing
