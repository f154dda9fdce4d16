#include "app/Session.h"

#include "procedures/SetupError.h"

namespace tess {

void ShowSetupError(SetupTess& state) {
  ShowFailure(state, state);
}

bool ApplyPackageDirectory(Session& session) {
  if (!session.hasPackageDirectory) {
    return true;
  }
  const std::string& directory = session.packageDirectory;
  if (directory.size() >= static_cast<size_t>(kPackageDirectorySize)) {
    session.state.RecordFailure("Package directory %.220s... is too long", directory.c_str());
    return false;
  }
  session.state.SetPackageDirectory(directory.c_str());
  return true;
}

}  // namespace tess
