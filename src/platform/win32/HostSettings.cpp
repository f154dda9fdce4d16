// Windows has no simulated-host settings; the real system answers every question.
#include "platform/HostSettings.h"

namespace tess::platform {

void ReloadHostSettings() {}

}  // namespace tess::platform
