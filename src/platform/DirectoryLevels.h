// CreateAllDirectories level by level over the one-level primitives (IsPlainDirectory,
// MakeDirectory, IsLink), the same on every platform; each platform's CreateAllDirectories
// answers with it, the simulated host after a quicker check of a folder that is there already.
#pragma once

namespace tess::platform {

bool CreateDirectoryLevels(const char* filePath);

}  // namespace tess::platform
