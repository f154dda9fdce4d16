/*
 * Wraps the platform layer's file and status calls in one-line helpers, so tests can plant and
 * inspect files by their Windows names. Failures come back as false, an empty optional or -1.
 */
#include "DiskFiles.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

namespace tess::testing {

using platform::File;
using platform::OpenMode;

bool WriteDiskFile(const std::string& path, const std::string& bytes) {
  std::unique_ptr<File> file = File::Open(path.c_str(), OpenMode::WriteBinary);
  if (!file) {
    return false;
  }
  const bool written = file->Write(bytes.data(), bytes.size()) == bytes.size();
  // Close comes first in the condition so that the file is closed even after a short write; its
  // own failure counts too.
  return file->Close() && written;
}

std::optional<std::string> ReadDiskFile(const std::string& path) {
  std::unique_ptr<File> file = File::Open(path.c_str(), OpenMode::ReadBinary);
  if (!file) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  size_t got = 0;
  while ((got = file->Read(buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, got);
  }
  // A read of 0 bytes ends the loop at the end of the file as well as on an error, so the two are
  // told apart here.
  if (file->Error()) {
    return std::nullopt;
  }
  return bytes;
}

bool Exists(const std::string& path) {
  platform::FileStatus status;
  return platform::QueryStatus(path.c_str(), status);
}

bool MakeReadOnly(const std::string& path) {
  return platform::SetPermission(path.c_str(), platform::kModeRead);
}

bool IsReadOnly(const std::string& path) {
  platform::FileStatus status;
  return platform::QueryStatus(path.c_str(), status) && (status.mode & platform::kModeWrite) == 0;
}

int64_t ModificationTime(const std::string& path) {
  platform::FileStatus status;
  return platform::QueryStatus(path.c_str(), status) ? status.modificationTime : -1;
}

int64_t AccessTime(const std::string& path) {
  platform::FileStatus status;
  return platform::QueryStatus(path.c_str(), status) ? status.accessTime : -1;
}

std::string Slash(const std::string& directory) {
  return !directory.empty() && directory.back() == '\\' ? directory : directory + "\\";
}

}  // namespace tess::testing
