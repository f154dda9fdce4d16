/*
 * Finds the server path where the sample component records it: the default value of its
 * InprocServer32 key under Windows, a line of a text file elsewhere. A missing record gives an
 * empty string.
 */
#include "ComponentRecord.h"

#include <cstdlib>
#include <fstream>

#include "Registration.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tess::testing {

std::string RegisteredServer() {
#if defined(_WIN32)
  const std::string key = std::string("CLSID\\") + ZYLREND_CLSID + "\\InprocServer32";
  char value[MAX_PATH] = {};
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) {
    return "";
  }
  return value;
#else
  const char* drive = std::getenv("TESS_DRIVE_C");
  std::ifstream record(std::string(drive ? drive : "") + "/Windows/Registry/CLSID/" +
                       ZYLREND_CLSID + ".reg");
  std::string line;
  while (std::getline(record, line)) {
    if (line.rfind("InprocServer32=", 0) == 0) {
      // The prefix InprocServer32= has 15 characters, so the rest is the path.
      return line.substr(15);
    }
  }
  return "";
#endif
}

}  // namespace tess::testing
