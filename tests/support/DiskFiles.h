// Disk helpers for the tests of the code that writes the disk (engine, procedures, package
// files): files read, written and inspected through the platform layer, by their Windows names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tess::testing {

bool WriteDiskFile(const std::string& path, const std::string& bytes);
std::optional<std::string> ReadDiskFile(const std::string& path);
bool Exists(const std::string& path);
bool MakeReadOnly(const std::string& path);
bool IsReadOnly(const std::string& path);
int64_t ModificationTime(const std::string& path);
int64_t AccessTime(const std::string& path);

// The directory as SetDestination stores it.
std::string Slash(const std::string& directory);

}  // namespace tess::testing
