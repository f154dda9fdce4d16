// The copy and compare passes over the loaded package image, into the directories of the
// destination table: one file written or compared per entry, its progress counted and reported
// through the hooks; and the package-file pass, one payload at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/FailureLog.h"
#include "core/PackageDescriptor.h"
#include "core/PassHooks.h"
#include "core/ProgressCounters.h"
#include "engine/DestinationTable.h"
#include "package/PackageFiles.h"
#include "package/PackageImage.h"
#include "package/Record.h"

namespace tess {

namespace platform {
class File;
}

class FilePasses {
 public:
  // The parts the passes work with; every one must outlive them. `startTime` is the access
  // time every written file gets.
  FilePasses(FailureLog& failures, ProgressCounters& progress, PassHooks& hooks,
             PackageImage& image, PackageFiles& packageFiles, DestinationTable& destinations,
             uint32_t startTime);

  uint32_t StartTime() const { return startTime_; }

  bool WriteEntryFile(const char* path, const uint8_t* bytes, uint32_t size, uint32_t fileTime,
                      bool keepExisting);
  bool CopyAllFiles(bool keepExisting);
  bool InstallPackage(const PackageDescriptor* descriptor, bool keepExisting);
  bool CopyNamedFile(const char* name, const char* newName, bool keepExisting);

  bool CompareEntryFile(const char* path, const uint8_t* bytes, uint32_t size, bool checkDates,
                        uint32_t fileTime);
  bool CompareAllFiles(bool checkDates);
  bool VerifyPackage(const PackageDescriptor* descriptor, bool checkDates);

  // Every payload of the package file, in table order, each loaded, then copied (`install`) and
  // compared (`verify`): read from `stream`, which the pass closes at its end, or from the file
  // opened in the package directory.
  bool ProcessPackageFile(const PackageFile& file, std::unique_ptr<platform::File> stream,
                          bool install, bool keepExisting, bool verify, bool checkDates);
  bool ProcessPackageFile(const PackageFile& file, bool install, bool keepExisting, bool verify,
                          bool checkDates);
  bool VerifyPackageFile(const PackageFile& file, bool checkDates);

 private:
  // The copy step: the entry's subdirectories, then the file with its time. Records its failure
  // ("Error creating directory for file %.220s", "Error writing file %.220s"); a failed write
  // asks OnWriteError whether to go on. False ends the pass.
  bool CopyEntry(const char* path, const EntryView& entry, bool keepExisting);
  // The compare step: the file against the entry. A mismatch keeps its recorded text and asks
  // OnCompareError whether to go on. False ends the pass.
  bool CompareEntry(const char* path, const EntryView& entry, bool checkDates);
  // Counts one processed entry and asks OnProgress whether to go on.
  bool CountEntry(int32_t entryIndex, uint32_t step, uint32_t& packageBytesDone);
  // The walk the copy and compare passes share. `visit` gets every entry that has a slot, with
  // its destination path; false from it ends the pass with false. Every entry, slot 0 included,
  // is counted; an OnProgress that answers false records `abortedText`. With `passOverGone`, the
  // entries of a slot reported gone are counted but not visited.
  using EntryVisitor = std::function<bool(const char* path, const EntryView& entry)>;
  bool WalkEntries(const char* abortedText, bool passOverGone, const EntryVisitor& visit);

  FailureLog& failures_;
  ProgressCounters& progress_;
  PassHooks& hooks_;
  PackageImage& image_;
  PackageFiles& packageFiles_;
  DestinationTable& destinations_;
  uint32_t startTime_;
};

}  // namespace tess
