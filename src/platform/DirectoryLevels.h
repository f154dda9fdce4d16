// CreateAllDirectories level by level over the one-level primitives (IsDirectory, MakeDirectory),
// the same on every platform, for folders outside the guarded tree (GuardedTree.h): their levels
// are taken as the system gives them. Each platform's CreateAllDirectories answers with it there,
// the simulated host after a quicker check of a folder that is there already.
#pragma once

namespace tess::platform {

bool CreateDirectoryLevels(const char* filePath);

}  // namespace tess::platform
