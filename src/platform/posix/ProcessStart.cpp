// The simulated host loads no Windows libraries and the program is a console program already.
#include "platform/ProcessStart.h"

namespace tess::platform {

void RestrictLibrarySearch() {}

void UseParentConsole() {}

}  // namespace tess::platform
