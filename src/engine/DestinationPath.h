// How an entry's destination path is formed from its slot directory and its name.
#pragma once

#include <cstddef>

#include "platform/WindowsPath.h"

namespace tess {

// 259 characters and the NUL: what every destination path has to fit.
constexpr size_t kDestinationPathSize = platform::kPathBufferSize;

// `directory` (a stored slot path, ending with a backslash, or "" for the current directory)
// followed by `name`. False when the two with the terminator would not fit the buffer; `out` is
// then left empty.
bool FormDestinationPath(const char* directory, const char* name,
                         char (&out)[kDestinationPathSize]);

// The name holds subdirectory parts that the copy has to create first.
bool NameHasSubdirectory(const char* name);

}  // namespace tess
