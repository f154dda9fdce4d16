// The allocator's settings for a program whose threads allocate and free buffers of many
// megabytes (payloads, decoded contents, bzip2 blocks). Call it at the start of main, before the
// threads start.
#pragma once

namespace tess::platform {

// Large blocks are mapped apart and given back to the system when freed. On Linux, glibc would
// otherwise raise the size it maps apart to that of every large block freed (up to 32 MiB), so
// that later large blocks come from its per-thread arenas, which keep their memory after a free:
// the peak then holds every arena's high-water mark at once. On Windows the process heap is left
// as it is: a no-op there.
void ReturnLargeBlocksWhenFreed();

}  // namespace tess::platform
