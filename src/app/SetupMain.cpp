#include "app/SetupMain.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLineStart.h"
#include "app/MainMenu.h"
#include "app/Session.h"
#include "app/SetupTess.h"
#include "app/SingleInstance.h"
#include "app/UnattendedRun.h"
#include "display/CodePage437.h"
#include "display/Settings.h"
#include "display/Transcript.h"
#include "platform/GuardedTree.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"
#include "procedures/Shortcuts.h"
#include "product/BuiltinProduct.h"

namespace tess {

namespace {

constexpr const char* kWindowTitle = "Tesselora Installer";

// The window's outer rectangle: 608 by 544 pixels.
constexpr int kWindowLeft = 96;
constexpr int kWindowTop = 16;
constexpr int kWindowRight = 704;
constexpr int kWindowBottom = 560;

constexpr int kChooserRows = 9;
constexpr int kChooserWidth = 80;

bool StartScreen(MainWindow& screen) {
  if (!screen.OpenDisplay(kWindowTitle, kWindowTitle, kWindowLeft, kWindowTop, kWindowRight,
                          kWindowBottom)) {
    return false;
  }
  if (!screen.CheckColourDepth()) {
    return false;
  }
  screen.ShowLogo("logotess.icn");  // the menu works without a logo
  screen.OpenChooser(kChooserRows, kChooserWidth, kChooserWidth);
  return true;
}

enum class LanguageAnswer { Chosen, Quit };

// Escape asks again; the texts read the same in both languages.
LanguageAnswer AskLanguage(MainWindow& screen) {
  for (;;) {
    screen.SetInitialChoice(0);
    const int choice = screen.Choose(" Select Language/Elegir Idioma",
                                     {" English/Ingl\x82s", " Spanish/Castellano", " Quit/Salir"});
    if (choice == 0 || choice == 1) {
      screen.SetLanguage(choice);
      return LanguageAnswer::Chosen;
    }
    if (choice == 2) {
      return LanguageAnswer::Quit;
    }
  }
}

// The transcript's first line names the build from the stamp packed with the product, so that
// package 0 need not be decoded before the screen opens.
void BeginTranscript(MainWindow& screen) {
  screen.Transcript().BeginSession(std::string("setup_tess ") + TESS_PROGRAM_VERSION +
                                   BuiltinBuildStamp());
}

// A second installer says so in both languages (none is chosen yet) and ends, having touched
// nothing; without a display the text goes to standard error. Its box comes after a session line
// of its own, so that in a transcript shared with the running installer it is not read as part of
// that installer's session.
// An unattended run also says it on standard error, where its caller reads why it failed.
int RefuseSecondInstance(MainWindow& screen, bool unattended) {
  BeginTranscript(screen);
  const std::string text = BothLanguages(kAlreadyRunningText);
  const bool shown = StartScreen(screen);
  if (!shown || unattended) {
    std::fprintf(stderr, "%s\n", display::Cp437ToUtf8(text).c_str());
  }
  if (!shown) {
    return kExitFailure;
  }
  screen.ShowMessage(text.c_str(), "Setup Error");
  return kExitFailure;
}

// The language: the command line's, English for an action that left it out, or the operator's
// answer.
LanguageAnswer SettleLanguage(MainWindow& screen, const CommandLine& line) {
  if (line.language || line.action != CommandAction::None) {
    screen.SetLanguage(line.language.value_or(0));
    return LanguageAnswer::Chosen;
  }
  return AskLanguage(screen);
}

int RunSession(SetupTess& setup, const CommandLine& line, const UnattendedAnswers& answers) {
  Session session(setup);
  // From here on every write and deletion under the product root goes through handles checked
  // level by level: the root may be swapped for a link while a screen waits for the operator.
  platform::GuardTree(session.productRoot.c_str());
  BeginTranscript(session.screen);
  if (!StartScreen(session.screen)) {
    return kExitFailure;
  }
  session.desktopFolder = GetDesktopFolder();
  session.quickLaunchFolder = GetQuickLaunchFolder();
  if (line.packageDirectory) {
    session.packageSource =
        SettlePackageSource(platform::CommandLinePath(line.packageDirectory->c_str()).c_str());
  }
  UsePackageSource(session.packageSource, session.state.packageFiles);
  DecodeAheadOfProduct(session.state.image);
  if (SettleLanguage(session.screen, line) == LanguageAnswer::Quit) {
    return kExitSuccess;
  }
  // Package 0 has been decoding while the language was chosen: the menu follows at once.
  setup.ReadBuildStamp();
  FormatMenuTexts(session);
  if (line.action != CommandAction::None) {
    return RunCommandLineAction(session, line, answers);
  }
  return RunMainMenu(session);
}

}  // namespace

StateClosedAtRunEnd::StateClosedAtRunEnd(std::unique_ptr<SetupTess>& state,
                                         display::TranscriptWriter& transcript,
                                         display::TranscriptWriter* log)
    : handler_([&state, &transcript, log] {
        state.reset();
        transcript.Close();
        if (log != nullptr) {
          log->Close();
        }
      }) {}

int RunSetup(int argc, char** argv) {
  // The transcript outlives the state, which writes to it until it is destroyed.
  display::TranscriptWriter transcript;
  // A wrong key script or display setting is reported before any window opens.
  const std::string settingsError = display::CheckDisplaySettings(transcript);
  if (!settingsError.empty()) {
    std::fprintf(stderr, "%s\n", settingsError.c_str());
    return kExitBadSettings;
  }
  CommandLine line;
  if (const std::optional<int> code = SettleCommandLine(argc, argv, line)) {
    return *code;
  }
  const std::string programPath = platform::ProgramPath();
  // Held until the program ends: one installer at a time per machine.
  const platform::InstanceLock machine;
  const bool unattended = line.action != CommandAction::None;
  if (unattended && !machine.HeldElsewhere()) {
    // Refused before anything is written, the log included.
    const std::string unanswered = UnansweredQuestion(line, kProductRoot);
    if (!unanswered.empty()) {
      RefuseCommandLine(unanswered);
      return kExitBadSettings;
    }
  }
  // The command line's log takes every line the transcript does.
  display::TranscriptWriter log;
  if (line.logFile && !OpenRunLog(*line.logFile, log)) {
    return kExitBadSettings;
  }
  display::TranscriptTee lines(transcript, log);
  UnattendedAnswers answers(line, UnattendedBoxHold(line));
  // Destroying the state closes every window and the display.
  auto state = std::make_unique<SetupTess>(programPath.c_str(), lines);
  // Declared after the state, so it is gone before the state is.
  const StateClosedAtRunEnd closedAtRunEnd(state, transcript, &log);
  if (unattended) {
    PrepareUnattendedScreen(state->Screen(), line, &answers);
  }
  const int code = machine.HeldElsewhere() ? RefuseSecondInstance(state->Screen(), unattended)
                                           : RunSession(*state, line, answers);
  if (unattended) {
    lines.Result(code);
  }
  return code;
}

}  // namespace tess
