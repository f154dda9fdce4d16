// The installation engine's passes, step by step. The installer state's members (CopyAllFiles,
// InstallPackage, CompareAllFiles, VerifyPackage, ProcessPackageFile) are thin wrappers: the walk
// over the loaded image counts every entry and asks the progress hook; these steps are what it
// does with each entry that has a destination.
#pragma once

#include "core/InstallerCore.h"
#include "engine/DestinationPath.h"
#include "package/Record.h"

namespace tess::engine {

// The copy step: the entry's subdirectories, then the file with its time. Records its failure
// ("Error creating directory for file %.220s", "Error writing file %.220s"); a failed write asks
// OnWriteError whether to go on. False ends the pass.
bool CopyEntry(InstallerCore& core, const char* path, const EntryView& entry, bool keepExisting);

// One entry's file replaced in one step (FileReplacement.h), with the access and modification
// times given: on failure the file that was there stays as it was. A read-only file is made
// writable first, as the copy makes it. False when the file could not be replaced.
bool ReplaceEntryFile(const char* path, const uint8_t* bytes, uint32_t size, uint32_t accessTime,
                      uint32_t fileTime);

// The compare step: the file against the entry. A mismatch keeps its recorded text and asks
// OnCompareError whether to go on. False ends the pass.
bool CompareEntry(InstallerCore& core, const char* path, const EntryView& entry, bool checkDates);

}  // namespace tess::engine
