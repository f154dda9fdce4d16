#include "procedures/ComponentRegistration.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "package/Md5.h"
#include "platform/Library.h"

namespace tess {

namespace {

// The compare process's texts for a file that is not what its package entry wrote, in the order
// of its checks: support staff read them the same way here.
constexpr const char* kReadError = "File %.220s read error";
constexpr const char* kOtherSize = "File %.220s doesn't match size of original";
constexpr const char* kOtherBytes = "File %.220s compare error";

void Refuse(const ComponentRefusal& refused, const char* format, const char* path) {
  if (!refused) {
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, format, path);
  refused(text);
}

// The digest of the held file's bytes, read through it in pieces.
bool DigestOf(platform::LibraryFile& file, uint8_t digest[16]) {
  constexpr size_t kPiece = 64 * 1024;
  std::vector<uint8_t> piece(kPiece);
  Md5 md5;
  const uint64_t size = file.Size();
  for (uint64_t at = 0; at < size; at += kPiece) {
    const size_t length = size - at < kPiece ? static_cast<size_t>(size - at) : kPiece;
    if (!file.ReadAt(at, piece.data(), length)) {
      return false;
    }
    md5.Update(piece.data(), length);
  }
  md5.Final(digest);
  return true;
}

// The product's own file at `component.path`, held; null otherwise, after telling `refused` why
// when the file there is not the product's.
std::unique_ptr<platform::LibraryFile> HoldOwnFile(const ComponentFile& component,
                                                   const ComponentRefusal& refused) {
  using Opened = platform::LibraryFile::Opened;
  Opened opened = Opened::Failed;
  std::unique_ptr<platform::LibraryFile> file = platform::LibraryFile::Open(component.path, opened);
  if (opened == Opened::NotPlain) {
    Refuse(refused, kOtherBytes, component.path);
  }
  if (file == nullptr) {
    return nullptr;
  }
  if (!component.known) {
    Refuse(refused, kOtherBytes, component.path);
    return nullptr;
  }
  if (file->Size() != component.size) {
    Refuse(refused, kOtherSize, component.path);
    return nullptr;
  }
  uint8_t digest[16];
  if (!DigestOf(*file, digest)) {
    Refuse(refused, kReadError, component.path);
    return nullptr;
  }
  if (std::memcmp(digest, component.md5, sizeof digest) != 0) {
    Refuse(refused, kOtherBytes, component.path);
    return nullptr;
  }
  return file;
}

bool RunEntry(const ComponentFile& component, const char* entry, const ComponentRefusal& refused,
              const ComponentChecked& checked) {
  std::unique_ptr<platform::LibraryFile> file = HoldOwnFile(component, refused);
  if (!file) {
    return false;
  }
  if (checked) {
    checked(component.path);
  }
  using Loaded = platform::LibraryFile::Loaded;
  Loaded loaded = Loaded::Failed;
  // Declared after `file`, so the library is freed while the file is still held.
  std::unique_ptr<platform::Library> library = file->Load(loaded);
  if (loaded == Loaded::NotThisOne) {
    Refuse(refused, kOtherBytes, component.path);
  }
  if (!library) {
    return false;
  }
  if (!library->HasEntry(entry)) {
    return false;
  }
  return library->CallEntry(entry) >= 0;
}

}  // namespace

bool RegisterComponents(const ComponentFile* files, int count, bool doRegister,
                        const ComponentRefusal& refused, const ComponentChecked& checked) {
  const platform::OleSession ole;
  if (!ole.Ok()) {
    return false;
  }
  const char* entry = doRegister ? "DllRegisterServer" : "DllUnregisterServer";
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    ok = RunEntry(files[i], entry, refused, checked) && ok;
  }
  return ok;
}

bool RegisterComponent(const ComponentFile& file, const ComponentRefusal& refused) {
  return RegisterComponents(&file, 1, true, refused);
}

bool UnregisterComponent(const ComponentFile& file, const ComponentRefusal& refused) {
  return RegisterComponents(&file, 1, false, refused);
}

}  // namespace tess
