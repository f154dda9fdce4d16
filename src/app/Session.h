// What the main routine keeps for the whole run and hands to every action.
#pragma once

#include <string>

#include "app/ActionPlan.h"
#include "app/PackageSource.h"
#include "app/SetupTess.h"
#include "procedures/ProductLayout.h"

namespace tess {

constexpr int kMenuTextSize = 256;

struct Session {
  explicit Session(SetupTess& s) : setup(s), screen(s.Screen()), state(s.State()) {}

  SetupTess& setup;
  MainWindow& screen;
  InstallerState& state;
  std::string productRoot = kProductRoot;
  std::string desktopFolder;      // empty when the shell has none
  std::string quickLaunchFolder;  // never empty
  PackageSource packageSource;    // argument 1, settled at start-up
  char menuTitle[kMenuTextSize] = {};
  char installStatus[kMenuTextSize] = {};
};

// Shows the first failure of the action in a "Setup Error" box.
void ShowSetupError(Session& session);

// The plan of one action for this session.
bool PlanAction(Session& session, PlannedAction action, ActionPlan& plan);

}  // namespace tess
