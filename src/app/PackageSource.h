// Argument 1, settled once at start-up into where the package files are looked for. Every
// action that reads package files asks the same source, so the length rule and the directory
// check are applied in one place.
#pragma once

#include <string>

namespace tess {

class FailureLog;
class PackageFiles;

struct PackageSource {
  bool given = false;     // argument 1 was given
  std::string directory;  // argument 1 as the program sees it (a Windows path)
  bool tooLong = false;   // longer than the package store holds: refused, never cut
};

// `argument` is argument 1 already turned into a Windows path, or null without one.
PackageSource SettlePackageSource(const char* argument);

// Hands the source to the package store; a source that is refused leaves the store's directory
// empty (beside the program), but no action that reads package files gets that far.
void UsePackageSource(const PackageSource& source, PackageFiles& packageFiles);

// Before an action looks for package files. False, with the failure recorded, when argument 1
// is too long or names a directory that does not exist (the text in the language given: 0
// English, 1 Spanish).
bool CheckPackageSource(const PackageSource& source, FailureLog& failures, int language);

}  // namespace tess
