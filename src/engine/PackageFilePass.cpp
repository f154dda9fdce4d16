// Installing and verifying a package file beside the program, one payload at a time.
#include "core/InstallerCore.h"
#include "platform/File.h"

namespace tess {

bool InstallerCore::ProcessPackageFile(const PackageFile& file, bool install, bool keepExisting,
                                       bool verify, bool checkDates) {
  std::unique_ptr<platform::File> stream = OpenPackageFile(file.baseName);
  if (!stream) {
    return false;
  }
  // Payloads lie back to back in table order; each is decoded and used before the next is read,
  // so memory stays bounded by the largest payload.
  uint32_t offset = 0;
  bool ok = true;
  const uint32_t count = file.descriptors != nullptr ? file.count : 0;
  for (uint32_t i = 0; ok && i < count; ++i) {
    const PackageDescriptor& descriptor = file.descriptors[i];
    ok = LoadPackageChunk(stream.get(), offset, descriptor.payloadSize, descriptor.digest,
                          descriptor.key, descriptor.iv, descriptor.unpackedSize);
    offset += descriptor.payloadSize;
    if (ok && install) {
      ok = CopyAllFiles(keepExisting);
    }
    if (ok && verify) {
      ok = CompareAllFiles(checkDates);
    }
  }
  // A stream only read from: its close cannot lose anything worth a failure text.
  stream->Close();
  return ok;
}

bool InstallerCore::VerifyPackageFile(const PackageFile& file, bool checkDates) {
  return ProcessPackageFile(file, false, false, true, checkDates);
}

}  // namespace tess
