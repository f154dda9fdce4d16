// The program's main routine: start-up, the language question, the build stamp, the main menu.
#pragma once

#include <memory>

#include "platform/RunEnd.h"

namespace tess {

class SetupTess;

namespace display {
class TranscriptWriter;
}

// The exit codes live with the run's end in platform/RunEnd.h; the main routine names them here.
using platform::kExitBadSettings;
using platform::kExitEndOfKeys;
using platform::kExitFailure;
using platform::kExitSuccess;

// For as long as it lives, a run that a backend must end (keys ran out, window gone) first
// destroys `state`, closing every window and the display, then closes `transcript`: what
// returning from the main routine does. Both are borrowed and must outlive this object.
class StateClosedAtRunEnd {
 public:
  // `log`, when given, is closed after `transcript`.
  StateClosedAtRunEnd(std::unique_ptr<SetupTess>& state, display::TranscriptWriter& transcript,
                      display::TranscriptWriter* log = nullptr);

 private:
  platform::RunEndHandler handler_;
};

// Argument 1, when given, is the directory of the package files; the switches (CommandLine.h)
// run one action unattended, or set the language and the log of the menu.
int RunSetup(int argc, char** argv);

}  // namespace tess
