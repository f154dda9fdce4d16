// The simulated host's Service Control Manager answers what TESS_ADMIN says.
#include "platform/ServiceManager.h"

#include "platform/posix/HostSettingValues.h"

namespace tess::platform {

bool OpenServiceManagerAllAccess() {
  return posix::HostSettings().administrator;
}

}  // namespace tess::platform
