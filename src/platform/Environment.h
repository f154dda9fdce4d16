// Environment variables as UTF-8 text. Windows hands the C runtime's narrow strings over in its
// ANSI code page, so a variable holding typed text (a key script) is read in its wide form there.
#pragma once

#include <string>

namespace tess::platform {

// False when the variable is not set.
bool GetEnvironmentUtf8(const char* name, std::string& value);

}  // namespace tess::platform
