// The copy process: the files of the loaded package image onto the disk.
#include <cstring>

#include "core/InstallerCore.h"
#include "engine/DestinationPath.h"
#include "engine/Passes.h"
#include "package/Record.h"
#include "platform/FileSystem.h"

namespace tess {

namespace engine {

bool CopyEntry(InstallerCore& core, const char* path, const EntryView& entry, bool keepExisting) {
  // A name views a NUL-terminated record, so its data is a C string too.
  if (NameHasSubdirectory(entry.name.data()) && !platform::CreateAllDirectories(path)) {
    core.RecordFailure("Error creating directory for file %.220s", path);
    return false;
  }
  if (!core.WriteEntryFile(path, entry.bytes.data(), static_cast<uint32_t>(entry.bytes.size()),
                           entry.time, keepExisting)) {
    core.RecordFailure("Error writing file %.220s", path);
    return core.OnWriteError();
  }
  return true;
}

}  // namespace engine

bool InstallerCore::CopyAllFiles(bool keepExisting) {
  return WalkEntries("Error: Copy process aborted", false,
                     [&](const char* path, const EntryView& entry) {
                       return engine::CopyEntry(*this, path, entry, keepExisting);
                     });
}

bool InstallerCore::InstallPackage(const PackageDescriptor* descriptor, bool keepExisting) {
  if (!LoadPackage(descriptor)) {
    return false;
  }
  return CopyAllFiles(keepExisting);
}

bool InstallerCore::CopyNamedFile(const char* name, const char* newName, bool keepExisting) {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  const char* entryName = nullptr;
  uint32_t fileTime = 0;
  uint8_t slot = 0;
  if (!FindEntry(name, &bytes, &size, &entryName, &fileTime, &slot)) {
    RecordFailure("File %s to be copied not found", name);
    return false;
  }
  const char* fileName = newName != nullptr ? newName : entryName;
  // Without a table, or for slot 0, the file goes to the current directory under its bare name.
  const char* directory = "";
  if (HasDestinationTable() && slot != 0) {
    directory = Destination(slot);
    if (directory == nullptr) {
      RecordFailure("Destination path #%d not set", slot);
      return false;
    }
  }
  char path[kDestinationPathSize];
  if (!FormDestinationPath(directory, fileName, path)) {
    RecordFailure("Destination path #%d not set", slot);
    return false;
  }
  if (NameHasSubdirectory(fileName)) {
    // A failure here shows as the write failing just below.
    platform::CreateAllDirectories(path);
  }
  // A preset that is overwritten is replaced in one step, so that a failed copy (a full disk)
  // leaves the operator's file as it was rather than cut short.
  const bool written = keepExisting
                           ? WriteEntryFile(path, bytes, size, fileTime, true)
                           : engine::ReplaceEntryFile(path, bytes, size, startTime_, fileTime);
  if (!written) {
    RecordFailure("Error writing file %.220s", path);
    return false;
  }
  const uint32_t step = static_cast<uint32_t>(record::Length(std::strlen(fileName), size));
  uint32_t packageBytesDone = 0;
  if (!CountEntry(0, step, packageBytesDone)) {
    RecordFailure("Error: Copy process aborted");
    return false;
  }
  return true;
}

}  // namespace tess
