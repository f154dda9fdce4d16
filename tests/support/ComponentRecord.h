// What the sample component's registration says its server is, read where the component writes
// it: the registry under Windows, the simulated host's record file on Linux.
#pragma once

#include <string>

namespace tess::testing {

// The InprocServer32 path; empty when the component is not registered.
std::string RegisteredServer();

}  // namespace tess::testing
