// The Shell Link (.lnk) binary format, as Windows, Wine and independent readers read it: a header,
// a link-info block locating the target by its local path, the string data (description,
// working directory, arguments, icon location) and the terminal block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ShellLink.h"

namespace tess::platform {

struct ShellLinkTarget {
  bool exists = false;
  bool isDirectory = false;
  uint32_t size = 0;
  int64_t creationTime = 0;  // seconds since 1970-01-01 UTC; 0 = unknown
  int64_t accessTime = 0;
  int64_t modificationTime = 0;
};

// The bytes of a link file. Texts are taken as Windows-1252 (the ANSI code page of the program's
// paths) and stored as UTF-16.
std::vector<uint8_t> EncodeShellLink(const ShellLinkProperties& link,
                                     const ShellLinkTarget& target);

}  // namespace tess::platform
