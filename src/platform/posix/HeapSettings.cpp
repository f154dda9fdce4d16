// glibc's mapping threshold, fixed at its own starting value.
#include "platform/HeapSettings.h"

#include <malloc.h>

namespace tess::platform {

namespace {
// glibc's default: blocks from 128 KiB up are mapped apart. Setting it at all keeps it there,
// which is the point: only a threshold left to glibc moves.
constexpr int kMapApartFrom = 128 * 1024;
}  // namespace

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kMapApartFrom);
#endif
}

}  // namespace tess::platform
