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

// The compare step: the file against the entry. A mismatch keeps its recorded text and asks
// OnCompareError whether to go on. False ends the pass.
bool CompareEntry(InstallerCore& core, const char* path, const EntryView& entry, bool checkDates);

}  // namespace tess::engine
