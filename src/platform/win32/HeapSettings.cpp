// The process heap keeps its own settings.
#include "platform/HeapSettings.h"

namespace tess::platform {

void ReturnLargeBlocksWhenFreed() {}

}  // namespace tess::platform
