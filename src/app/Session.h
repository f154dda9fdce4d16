// What the main routine keeps for the whole run and hands to every action.
#pragma once

#include <string>

#include "app/SetupTess.h"
#include "procedures/ProductLayout.h"

namespace tess {

constexpr int kMenuTextSize = 256;

struct Session {
  explicit Session(SetupTess& s) : state(s) {}

  SetupTess& state;
  std::string productRoot = kProductRoot;
  std::string desktopFolder;      // empty when the shell has none
  std::string quickLaunchFolder;  // never empty
  // Argument 1 as the program sees it; only used when `hasPackageDirectory`.
  std::string packageDirectory;
  bool hasPackageDirectory = false;
  char menuTitle[kMenuTextSize] = {};
  char installStatus[kMenuTextSize] = {};
};

// Shows the first failure of the action in a "Setup Error" box.
void ShowSetupError(SetupTess& state);

// Hands argument 1, when given, to the package store as the package directory. A directory too
// long for the store is refused with a recorded failure rather than cut to another directory.
bool ApplyPackageDirectory(Session& session);

}  // namespace tess
