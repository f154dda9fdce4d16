// The host's environment is UTF-8 already.
#include "platform/Environment.h"

#include <cstdlib>

namespace tess::platform {

bool GetEnvironmentUtf8(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    return false;
  }
  value = text;
  return true;
}

}  // namespace tess::platform
