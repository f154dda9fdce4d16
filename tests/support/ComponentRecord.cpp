/*
 * Reads back the traces components leave: the registered server path, and the log file named to
 * them through an environment variable.
 */
#include "ComponentRecord.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Environment.h"
#include "Registration.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tess::testing {

std::string RegisteredServer() {
#if defined(_WIN32)
  const std::string key = std::string("CLSID\\") + ZYLREND_CLSID + "\\InprocServer32";
  char value[MAX_PATH] = {};
  // In and out: the buffer's capacity before the call, the length of the value after it.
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
      // 15 is the length of "InprocServer32=", so the rest of the line is the path.
      return line.substr(15);
    }
  }
  return "";
#endif
}

ComponentLog::ComponentLog(std::string hostLog) : hostLog_(std::move(hostLog)) {
  // Drops a log left by an earlier run, so Calls reports only this object's lifetime.
  std::remove(hostLog_.c_str());
  SetEnvironment("TESS_TEST_COMPONENT_LOG", hostLog_.c_str());
}

ComponentLog::~ComponentLog() {
  SetEnvironment("TESS_TEST_COMPONENT_LOG", "");
  std::remove(hostLog_.c_str());
}

std::vector<std::string> ComponentLog::Calls() const {
  std::vector<std::string> calls;
  std::ifstream log(hostLog_);
  std::string line;
  while (std::getline(log, line)) {
    // Lines ending in CR LF keep the CR when read on POSIX.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    calls.push_back(line);
  }
  return calls;
}

}  // namespace tess::testing
