// The main menu: the nine actions, the loop that runs each to completion, and the exit code.
#pragma once

#include "app/Session.h"

namespace tess {

enum class MenuChoice : int {
  Install = 0,
  DemoDatabase = 1,
  ResetAnatomyPresets = 2,
  SelectScanner = 3,
  ResetAllPresets = 4,
  EditClinicName = 5,
  Verify = 6,
  Uninstall = 7,
  Quit = 8,
};

// The menu title and the install status, both carrying the build stamp on each language side.
void FormatMenuTexts(Session& session);

// Runs one action. False for Quit.
bool RunMenuChoice(Session& session, int choice);

// What Quit returns after the last action: 1 when it left a failure, else 0.
int QuitExitCode(const Session& session);

// Shows the menu until Quit. The exit code: 1 when the last action left a failure, else 0.
int RunMainMenu(Session& session);

}  // namespace tess
