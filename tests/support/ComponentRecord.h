// What components did: the sample component's registration, read where the component writes it
// (the registry under Windows, the simulated host's record file on Linux), and the calls the
// recording test component (tests/platform/libs) wrote to its log.
#pragma once

#include <string>
#include <vector>

namespace tess::testing {

// The InprocServer32 path; empty when the component is not registered.
std::string RegisteredServer();

// The recording component logs to the host file `hostLog` for the object's lifetime (the
// environment variable TESS_TEST_COMPONENT_LOG, which a program started meanwhile inherits).
class ComponentLog {
 public:
  explicit ComponentLog(std::string hostLog);
  ~ComponentLog();
  ComponentLog(const ComponentLog&) = delete;
  ComponentLog& operator=(const ComponentLog&) = delete;

  // Its lines so far: "loaded", "DllRegisterServer", "DllUnregisterServer"; empty when no
  // process has loaded the component.
  std::vector<std::string> Calls() const;

 private:
  std::string hostLog_;
};

}  // namespace tess::testing
