/*
 * Joins directory and name within the fixed buffer; only a backslash marks a subdirectory, so
 * "a/b" counts as none.
 */
#include "engine/DestinationPath.h"

#include <cstring>

namespace tess {

bool FormDestinationPath(const char* directory, const char* name,
                         char (&out)[kDestinationPathSize]) {
  return platform::ConcatenatePath(directory, name, out, sizeof out);
}

bool NameHasSubdirectory(const char* name) {
  return std::strchr(name, '\\') != nullptr;
}

}  // namespace tess
