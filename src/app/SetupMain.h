// The program's main routine: start-up, the language question, the build stamp, the main menu.
#pragma once

namespace tess {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;      // the display failed, or the last action left a failure
constexpr int kExitBadSettings = 2;  // the display settings or the key script are wrong

// Argument 1, when given, is the directory of the package files; nothing else is read.
int RunSetup(int argc, char** argv);

}  // namespace tess
