// The one-step replacement of an entry's file, which the copy of a named file uses for a preset
// that is overwritten.
#pragma once

#include <cstdint>

namespace tess::engine {

// One entry's file replaced in one step (FileReplacement.h), with the access and modification
// times given: on failure the file that was there stays as it was. A read-only file is made
// writable first, as the copy makes it. False when the file could not be replaced.
bool ReplaceEntryFile(const char* path, const uint8_t* bytes, uint32_t size, uint32_t accessTime,
                      uint32_t fileTime);

}  // namespace tess::engine
