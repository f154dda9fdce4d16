// Shell links on the simulated host: the link file is written in the binary format directly,
// through the host's own file rules (a read-only link file is refused, as Windows does).
#include "platform/ShellLink.h"

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/ShellLinkFormat.h"

namespace tess::platform {
namespace {

ShellLinkTarget DescribeTarget(const char* target) {
  ShellLinkTarget described;
  FileStatus status;
  if (!QueryStatus(target, status))
    return described;
  described.exists = true;
  described.isDirectory = (status.mode & kModeTypeMask) == kModeDirectory;
  described.size = described.isDirectory ? 0 : static_cast<uint32_t>(status.size);
  described.accessTime = status.accessTime;
  described.modificationTime = status.modificationTime;
  described.creationTime = status.modificationTime;  // the host keeps no creation time
  return described;
}

}  // namespace

bool SaveShellLink(const ShellLinkProperties& link, const char* linkPath) {
  if (link.target == nullptr || link.target[0] == '\0' || linkPath == nullptr ||
      linkPath[0] == '\0') {
    return false;
  }
  const std::vector<uint8_t> bytes = EncodeShellLink(link, DescribeTarget(link.target));
  auto file = File::Open(linkPath, OpenMode::WriteBinary);
  if (!file)
    return false;
  const bool written = file->Write(bytes.data(), bytes.size()) == bytes.size() && !file->Error();
  const bool closed = file->Close();
  return written && closed;
}

}  // namespace tess::platform
