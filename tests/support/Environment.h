// One variable of the test process's environment set, the same way on both systems: the
// programs under test read their settings from there (TESS_DISPLAY, TESS_KEYS, ...).
#pragma once

#include <cstdlib>

namespace tess::testing {

inline void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

}  // namespace tess::testing
