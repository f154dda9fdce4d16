// Package files beside the program: locating, opening and reading one payload at a time.
#include <cstring>

#include "core/InstallerCore.h"
#include "package/DecodeAhead.h"
#include "package/PackageFilePath.h"
#include "package/PayloadDecode.h"
#include "platform/File.h"

namespace tess {

void InstallerCore::SetPackageDirectory(const char* path) {
  std::memset(packageDirectory_, 0, sizeof packageDirectory_);
  if (path != nullptr) {
    // A longer path is cut: the last byte stays NUL.
    for (size_t i = 0; i + 1 < sizeof packageDirectory_ && path[i] != '\0'; ++i) {
      packageDirectory_[i] = path[i];
    }
  }
}

std::unique_ptr<platform::File> InstallerCore::OpenPackageFile(const char* baseName) {
  for (KeptPackageFile& kept : keptFiles_) {
    if (kept.file && std::strcmp(kept.baseName, baseName) == 0) {
      kept.baseName = nullptr;
      return std::move(kept.file);
    }
  }
  char path[kPackageDirectorySize];
  std::unique_ptr<platform::File> file;
  if (LocatePackageFile(packageDirectory_, baseName, path, sizeof path)) {
    file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  }
  if (!file) {
    RecordFailure("File %s couldn't be opened", baseName);
  }
  return file;
}

void InstallerCore::KeepPackageFile(const char* baseName, std::unique_ptr<platform::File> file) {
  if (!file) {
    return;
  }
  // The same name again replaces its stream; otherwise the first free place holds it.
  KeptPackageFile* slot = nullptr;
  for (KeptPackageFile& kept : keptFiles_) {
    if (kept.file && std::strcmp(kept.baseName, baseName) == 0) {
      slot = &kept;
      break;
    }
    if (!kept.file && slot == nullptr) {
      slot = &kept;
    }
  }
  if (slot != nullptr) {
    slot->baseName = baseName;
    slot->file = std::move(file);
  }
}

platform::File* InstallerCore::KeptStream(const char* baseName) {
  for (KeptPackageFile& kept : keptFiles_) {
    if (kept.file && std::strcmp(kept.baseName, baseName) == 0) {
      return kept.file.get();
    }
  }
  return nullptr;
}

void InstallerCore::DropKeptPackageFiles() {
  for (KeptPackageFile& kept : keptFiles_) {
    if (builtinAhead_ != nullptr && kept.file) {
      builtinAhead_->Forget(kept.file.get());  // its payloads may be being decoded ahead
    }
    kept.file.reset();
    kept.baseName = nullptr;
  }
}

bool InstallerCore::PackageFileExists(const char* baseName) {
  char path[kPackageDirectorySize];
  if (!LocatePackageFile(packageDirectory_, baseName, path, sizeof path)) {
    return false;
  }
  std::unique_ptr<platform::File> file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  if (!file) {
    return false;
  }
  file->Close();
  return true;
}

bool InstallerCore::LoadPackageChunk(platform::File* file, uint32_t offset, uint32_t size,
                                     const uint8_t digest[16], const uint8_t key[32],
                                     const uint8_t iv[8], uint32_t unpackedSize) {
  ResetImage();
  lastLoadFailed_ = true;
  lastPayloadOffset_ = offset;
  if (file == nullptr) {
    RecordFailure("Invalid stream");
    return false;
  }
  if (builtinAhead_ != nullptr) {
    // While a look-ahead holds its workers and what they decoded: a payload that finds no memory
    // here is read and decoded once more without it, as one thread alone does.
    DecodedContent decoded;
    if (size > 0 && decoded.content.Allocate(size)) {
      if (!file->Seek(offset) || file->Read(decoded.content.WritableBytes(), size) != size) {
        return ChunkUnreadable(offset, size);
      }
      const DecodeFault fault = DecodePayload({digest, key, iv, unpackedSize}, decoded);
      if (fault != DecodeFault::OutOfMemory) {
        lastLoadFailed_ = !TakeDecoded(fault, std::move(decoded));
        return !lastLoadFailed_;
      }
    }
    decoded = DecodedContent();
    DropLookAhead();
  }
  content_.Allocate(size);
  if (!content_.HasBytes()) {
    RecordFailure("Not enough memory");
    return false;
  }
  if (file->Seek(offset) && file->Read(content_.WritableBytes(), size) == size) {
    lastLoadFailed_ = !DecodePackage(digest, key, iv, unpackedSize);
    return !lastLoadFailed_;
  }
  return ChunkUnreadable(offset, size);
}

bool InstallerCore::ChunkUnreadable(uint32_t offset, uint32_t size) {
  content_.Reset();
  RecordFailure("Error reading file (pos:%u size:%u)", static_cast<unsigned>(offset),
                static_cast<unsigned>(size));
  if (!OnReadError()) {
    return false;
  }
  // The unreadable payload counts as loaded with no files; the caller goes on with the next.
  lastLoadFailed_ = false;
  content_.Reset();
  contentLength_ = 0;
  return true;
}

bool InstallerCore::TakeDecodedChunk(DecodeAhead& ahead, const PackageDescriptor& descriptor,
                                     uint32_t offset, bool& shortOfMemory) {
  ResetImage();
  lastLoadFailed_ = true;
  lastPayloadOffset_ = offset;
  DecodeAhead::Result result;
  ahead.Take(&descriptor, result);
  shortOfMemory = !result.unreadable && result.fault == DecodeFault::OutOfMemory;
  if (shortOfMemory) {
    return false;
  }
  if (!result.unreadable) {
    lastLoadFailed_ = !TakeDecoded(result.fault, std::move(result.decoded));
    return !lastLoadFailed_;
  }
  // As LoadPackageChunk after a failed seek or read.
  content_.Reset();
  RecordFailure("Error reading file (pos:%u size:%u)", static_cast<unsigned>(offset),
                static_cast<unsigned>(descriptor.payloadSize));
  if (!OnReadError()) {
    return false;
  }
  lastLoadFailed_ = false;
  contentLength_ = 0;
  return true;
}

}  // namespace tess
