// The administrator check: may the Service Control Manager database be opened with all access?
#pragma once

namespace tess::platform {

// OpenSCManagerA(null, null, 0xF003F); the handle is closed at once.
bool OpenServiceManagerAllAccess();

}  // namespace tess::platform
