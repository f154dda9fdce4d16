#include "engine/DestinationPath.h"

#include <cstdio>
#include <cstring>

namespace tess {

bool FormDestinationPath(const char* directory, const char* name,
                         char (&out)[kDestinationPathSize]) {
  out[0] = '\0';
  if (std::strlen(directory) + std::strlen(name) + 1 > kDestinationPathSize) {
    return false;
  }
  std::snprintf(out, sizeof out, "%s%s", directory, name);
  return true;
}

bool NameHasSubdirectory(const char* name) {
  return std::strchr(name, '\\') != nullptr;
}

}  // namespace tess
