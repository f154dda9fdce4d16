// A C stream for writing over a descriptor the program has just opened itself. fdopen asks the
// system for the descriptor's flags before it builds the stream, one call for every file
// written; the program already knows them, so the stream here writes, seeks and closes the
// descriptor through functions of its own and costs no call of its own.
#pragma once

#include <cstdio>

namespace tess::platform::posix {

// Takes `fd`: closing the stream closes it. Null (with `fd` still open) when no stream can be
// made. A short write sets the stream's error, as a failed write does; fileno is -1 on it.
FILE* OpenDescriptorStream(int fd);

}  // namespace tess::platform::posix
