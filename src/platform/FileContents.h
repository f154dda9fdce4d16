// Whether a file is there and what it holds, over File: the two questions that screens and
// procedures ask of a file without keeping it open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/File.h"

namespace tess::platform {

// The file can be opened for reading in binary mode (a folder cannot).
bool FileExists(const char* path);

// Reads the rest of `file` into `out`, refusing a file larger than `limit` bytes (false, with
// what was read so far in `out`) and a read that fails.
bool ReadWholeFile(File& file, size_t limit, std::vector<uint8_t>& out);

}  // namespace tess::platform
