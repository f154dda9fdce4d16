// The copy process: the files of the loaded package image onto the disk.
#include <cstring>

#include "engine/DestinationPath.h"
#include "engine/FilePasses.h"
#include "engine/Passes.h"
#include "package/Record.h"
#include "platform/FileSystem.h"

namespace tess {

bool FilePasses::CopyEntry(const char* path, const EntryView& entry, bool keepExisting) {
  // A name views a NUL-terminated record, so its data is a C string too.
  if (NameHasSubdirectory(entry.name.data()) && !platform::CreateAllDirectories(path)) {
    failures_.RecordFailure("Error creating directory for file %.220s", path);
    return false;
  }
  if (!WriteEntryFile(path, entry.bytes.data(), static_cast<uint32_t>(entry.bytes.size()),
                      entry.time, keepExisting)) {
    failures_.RecordFailure("Error writing file %.220s", path);
    return hooks_.OnWriteError();
  }
  return true;
}

bool FilePasses::CopyAllFiles(bool keepExisting) {
  return WalkEntries("Error: Copy process aborted", false,
                     [&](const char* path, const EntryView& entry) {
                       return CopyEntry(path, entry, keepExisting);
                     });
}

bool FilePasses::InstallPackage(const PackageDescriptor* descriptor, bool keepExisting) {
  if (!image_.LoadPackage(descriptor)) {
    return false;
  }
  return CopyAllFiles(keepExisting);
}

bool FilePasses::CopyNamedFile(const char* name, const char* newName, bool keepExisting) {
  const std::optional<EntryView> entry = image_.FindEntry(name);
  if (!entry) {
    failures_.RecordFailure("File %s to be copied not found", name);
    return false;
  }
  const uint8_t* bytes = entry->bytes.data();
  const uint32_t size = static_cast<uint32_t>(entry->bytes.size());
  const uint32_t fileTime = entry->time;
  const uint8_t slot = entry->slot;
  // A name views a NUL-terminated record, so its data is a C string too.
  const char* fileName = newName != nullptr ? newName : entry->name.data();
  // Without a table, or for slot 0, the file goes to the current directory under its bare name.
  const char* directory = "";
  if (destinations_.HasDestinationTable() && slot != 0) {
    directory = destinations_.Destination(slot);
    if (directory == nullptr) {
      failures_.RecordFailure("Destination path #%d not set", slot);
      return false;
    }
  }
  char path[kDestinationPathSize];
  if (!FormDestinationPath(directory, fileName, path)) {
    failures_.RecordFailure("Destination path #%d not set", slot);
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
    failures_.RecordFailure("Error writing file %.220s", path);
    return false;
  }
  const uint32_t step = static_cast<uint32_t>(record::Length(std::strlen(fileName), size));
  uint32_t packageBytesDone = 0;
  if (!CountEntry(0, step, packageBytesDone)) {
    failures_.RecordFailure("Error: Copy process aborted");
    return false;
  }
  return true;
}

}  // namespace tess
