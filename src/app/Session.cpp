#include "app/Session.h"

#include "procedures/SetupError.h"

namespace tess {

void ShowSetupError(SetupTess& state) {
  ShowFailure(state, state);
}

void ApplyPackageDirectory(Session& session) {
  if (session.hasPackageDirectory) {
    session.state.SetPackageDirectory(session.packageDirectory.c_str());
  }
}

}  // namespace tess
