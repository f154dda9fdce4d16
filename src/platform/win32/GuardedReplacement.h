// ReplaceFileContents in the guarded tree on Windows: the temporary file is made relative to the
// checked folder handle of the file's folder and renamed over the file relative to that same
// handle, so that neither the temporary file nor the new content can land behind a link put in
// the place of a level after it was checked.
#pragma once

#include <cstddef>

#include "platform/FileReplacement.h"

namespace tess::platform::win32 {

Replacement ReplaceInGuardedTree(const char* path, const void* bytes, size_t size, ContentMode mode,
                                 const ReplacementTimes* times);

}  // namespace tess::platform::win32
