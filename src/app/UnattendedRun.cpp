/*
 * Runs one command-line action through the main menu's code and turns the outcome into an exit
 * code. UnansweredQuestion gives a reason to refuse beforehand, PrepareUnattendedScreen sets up
 * the display and the answers, and RunCommandLineAction then does the work. Explanations go to
 * standard error, converted from code page 437 to UTF-8.
 */
#include "app/UnattendedRun.h"

#include <cstdio>

#include "app/MainMenu.h"
#include "app/SetupMain.h"
#include "display/CodePage437.h"
#include "display/headless/HeadlessBackend.h"
#include "procedures/Presets.h"

namespace tess {

namespace {

MenuChoice MenuChoiceOf(CommandAction action) {
  switch (action) {
    case CommandAction::Install:
      return MenuChoice::Install;
    case CommandAction::DemoDatabase:
      return MenuChoice::DemoDatabase;
    case CommandAction::Verify:
      return MenuChoice::Verify;
    case CommandAction::Uninstall:
      return MenuChoice::Uninstall;
    case CommandAction::ResetPresets:
      return MenuChoice::ResetAllPresets;
    case CommandAction::ResetAnatomy:
      return MenuChoice::ResetAnatomyPresets;
    case CommandAction::SelectScanner:
      return MenuChoice::SelectScanner;
    case CommandAction::EditClinicName:
      return MenuChoice::EditClinicName;
    case CommandAction::None:
      break;
  }
  // None, or a value outside the enum, ends up as Quit.
  return MenuChoice::Quit;
}

void SayOnStandardError(const std::string& cp437) {
  std::fprintf(stderr, "setup_tess: %s\n", display::Cp437ToUtf8(cp437).c_str());
}

}  // namespace

std::string UnansweredQuestion(const CommandLine& line, const std::string& productRoot) {
  if (line.action == CommandAction::Install && !line.scanner &&
      !ScannerPresetInstalled(productRoot)) {
    return "/install asks which ultrasound scanner this workstation has (no scanner preset is "
           "installed yet): give /scanner=composite, svideo, terason, trainer or keep";
  }
  return {};
}

void PrepareUnattendedScreen(MainWindow& screen, const CommandLine& line,
                             UnattendedAnswers* answers) {
  if (line.quiet) {
    screen.UseBackend(display::CreateHeadlessBackend());
  }
  screen.UseAnswers(answers);
}

int RunCommandLineAction(Session& session, const CommandLine& line,
                         const UnattendedAnswers& answers) {
  MainWindow& screen = session.screen;
  const FailureLog& failures = session.state.failures;
  // Read before the action runs, because Install may put a preset in place and a later check could
  // not tell it from one already there.
  const bool presetBefore = ScannerPresetInstalled(session.productRoot);
  RunMenuChoice(session, static_cast<int>(MenuChoiceOf(line.action)));
  screen.CloseProgress();
  // Checked ahead of the exit code: a question left open makes the run fail even if the action
  // itself recorded no failure.
  if (!answers.Unanswered().empty()) {
    SayOnStandardError("a question had no answer on the command line: " + answers.Unanswered());
    return kExitFailure;
  }
  // presetBefore is needed as well, since an Install that stopped before its chooser also leaves
  // ScannerAsked false. This is only a note; the exit code does not change.
  if (line.action == CommandAction::Install && line.scanner && !answers.ScannerAsked() &&
      presetBefore) {
    // Install asks for the scanner only when none is installed; the one there stays.
    SayOnStandardError(
        "the scanner preset already installed was kept; /scanner alone selects another");
  }
  const int code = QuitExitCode(session);
  // A failure with no recorded text adds no line here and shows only in the exit code.
  if (code != kExitSuccess && failures.FailureText()[0] != '\0') {
    SayOnStandardError(screen.SelectText(failures.FailureText()));
  }
  return code;
}

}  // namespace tess
