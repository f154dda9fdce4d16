// One action of the command line, run unattended: settled before anything is done, then run by
// the main menu's own action with the command line answering its questions, and ended with the
// exit code the menu's Quit would give after it.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "app/UnattendedAnswers.h"

namespace tess {

// A question the action would ask that no switch answers, known before the run (Install asks
// for the scanner when no scanner preset is installed): the reason the run is refused; empty
// when there is none.
std::string UnansweredQuestion(const CommandLine& line, const std::string& productRoot);

// Before the screen opens: no display at all for /quiet, and the answers for any action.
void PrepareUnattendedScreen(MainWindow& screen, const CommandLine& line,
                             UnattendedAnswers* answers);

// Runs the action once the session has started (language set, stamp read); the exit code.
int RunCommandLineAction(Session& session, const CommandLine& line,
                         const UnattendedAnswers& answers);

}  // namespace tess
