// Start-up, the language question, the main menu's title and the exit codes of a session.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "Machine.h"
#include "Session.h"

namespace tess::e2e {
namespace {

const char* const kLanguageLine =
    "choose  Select Language/Elegir Idioma |  English/Inglés |  Spanish/Castellano |  Quit/Salir";

// "session <UTC time> setup_tess <version><stamp>", the time as ISO 8601.
bool IsSessionLine(const std::string& line, const std::string& stamp = kBuildStamp) {
  static const std::regex time("session \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ (.*)");
  std::smatch match;
  return std::regex_match(line, match, time) &&
         match[1] == std::string("setup_tess ") + TESS_PROGRAM_VERSION + stamp;
}

// The time as the C library writes it, for comparing with the session line's.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  return text;
}

TEST(Startup, QuitInTheLanguageChooserExitsWithZero) {
  Machine machine;
  const RunResult run = machine.Run(kQuit);
  EXPECT_EXIT_CODE(run, 0);
  ASSERT_GE(run.transcript.size(), 3u) << run.Dump();
  EXPECT_TRUE(IsSessionLine(run.transcript[0])) << run.Dump();
  EXPECT_EQ(run.transcript[1], kLanguageLine);
  EXPECT_EQ(run.transcript[2], "chosen 2");
  EXPECT_EQ(run.Count("choose  Tesselora"), 0u) << run.Dump();
  // Nothing is written before an action asks for it.
  EXPECT_TRUE(fs::is_empty(machine.DriveC() / "Users" / "operator" / "Desktop"));
  EXPECT_FALSE(fs::exists(machine.Product()));
}

TEST(Startup, EachRunAppendsASessionThatSaysWhenAndWhichBuild) {
  Machine machine;
  machine.Set("TESS_TRANSCRIPT", (machine.Root() / "support.log").string());
  const std::string before = UtcNow();
  EXPECT_EXIT_CODE(machine.Run(kQuit), 0);
  const RunResult run = machine.Run(kEnglish + kQuit);
  const std::string after = UtcNow();
  EXPECT_EXIT_CODE(run, 0);
  const std::vector<std::string> sessions = run.Lines("session ");
  ASSERT_EQ(sessions.size(), 2u) << run.Dump();
  ASSERT_GE(run.transcript.size(), 4u) << run.Dump();
  EXPECT_EQ(run.transcript[0], sessions[0]);
  EXPECT_EQ(run.transcript[3], sessions[1]) << run.Dump();
  for (const std::string& line : sessions) {
    EXPECT_TRUE(IsSessionLine(line)) << line;
    // ISO 8601 times of one zone sort as text.
    const std::string time = line.substr(8, 20);
    EXPECT_LE(before, time);
    EXPECT_LE(time, after);
  }
  EXPECT_EQ(run.transcript.back(), "chosen 8");
}

TEST(Startup, EscapeInTheLanguageChooserAsksAgain) {
  Machine machine;
  const RunResult run = machine.Run("Esc Esc " + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count(kLanguageLine), 3u) << run.Dump();
  EXPECT_EQ(run.Count("chosen -1"), 2u) << run.Dump();
}

struct LanguageCase {
  const char* name;
  std::string keys;
  int language;
};

class MainMenu : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(MainMenu, TitleCarriesTheBuildStampOnTheLanguagesSide) {
  Machine machine;
  const RunResult run = machine.Run(GetParam().keys + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has(MainMenuLine(GetParam().language))) << run.Dump();
  EXPECT_EQ(run.transcript.back(), "chosen 8");
}

INSTANTIATE_TEST_SUITE_P(Languages, MainMenu,
                         ::testing::Values(LanguageCase{"English", kEnglish, 0},
                                           LanguageCase{"Spanish", kSpanish, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, EscapeInTheMainMenuShowsItAgain) {
  Machine machine;
  const RunResult run = machine.Run(kEnglish + "Esc Esc " + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count(MainMenuLine(0)), 3u) << run.Dump();
}

TEST(Startup, AKeyScriptThatRunsOutEndsWithCodeThree) {
  Machine machine;
  const RunResult run = machine.Run(kEnglish);
  EXPECT_EXIT_CODE(run, 3);
  ASSERT_FALSE(run.transcript.empty());
  EXPECT_EQ(run.transcript.back(), "end of keys");
  EXPECT_TRUE(run.Has(MainMenuLine(0))) << run.Dump();
}

TEST(Startup, AnUnknownKeyNameIsRefusedBeforeTheDisplayOpens) {
  Machine machine;
  const RunResult run = machine.Run("Enter Bogus End Enter");
  EXPECT_EXIT_CODE(run, 2);
  EXPECT_NE(run.err.find("Bogus"), std::string::npos) << run.Dump();
  EXPECT_TRUE(run.transcript.empty()) << run.Dump();
}

TEST(Startup, ADisplayOfEightBitsIsRefused) {
  Machine machine;
  machine.Set("DDRAW_PIXBITS", "8");
  const RunResult run = machine.Run("Enter " + kQuit);
  EXPECT_EXIT_CODE(run, 1);
  EXPECT_TRUE(run.Has("message  | Please set display to Hi-Color (16 bits)")) << run.Dump();
  EXPECT_EQ(run.Count("choose"), 0u) << run.Dump();
}

// A display that nobody can reach gives a clear error and exit code 1, or the terminal, instead
// of a window SDL draws nowhere while the program waits for keys for ever. The display variables
// are set by a script in the machine's folder, since the run inherits the test's own.
TEST(Startup, AnUnreachableDisplayIsRefusedInsteadOfDrawnNowhere) {
  struct Case {
    const char* name;
    const char* display;  // what the script sets
    const char* kind;     // TESS_DISPLAY, "" for unset
    const char* said;     // on standard error
  };
  const Case cases[] = {
      {"window without a display", "unset DISPLAY", "window", "no window can be opened"},
      {"window on a stale display", "export DISPLAY=:97", "window", "no window can be opened"},
      // The default is the terminal then, which standard input (/dev/null) is not.
      {"default on a stale display", "export DISPLAY=:97", "",
       "the terminal display needs a terminal"},
  };
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X97")) << "display :97 is served here";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    const fs::path script = machine.Root() / "display_setup_tess";
    // LeakSanitizer would report what the system's D-Bus library keeps after SDL asked it.
    WriteFile(script, std::string("#!/bin/sh\nunset WAYLAND_DISPLAY SDL_VIDEODRIVER\n") +
                          c.display +
                          "\nASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                          "exec '" +
                          ProgramFile().string() + "' \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    machine.SetProgram(script);
    if (*c.kind == '\0') {
      machine.Unset("TESS_DISPLAY");
    } else {
      machine.Set("TESS_DISPLAY", c.kind);
    }
    const RunResult run = machine.Run(kEnglish + kQuit, {}, 30);
    EXPECT_FALSE(run.timedOut) << run.Dump();
    EXPECT_EXIT_CODE(run, 1);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.Dump();
  }
}

TEST(Startup, QuitAfterAFailedActionExitsWithOne) {
  Machine machine;
  machine.Set("TESS_ADMIN", "0");
  const RunResult run = machine.Run(kEnglish + Menu(kInstall) + "Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 1);
}

TEST(Startup, QuitAfterAFailureAndThenASuccessExitsWithZero) {
  Machine machine;
  machine.Set("TESS_ADMIN", "0");
  // The failed Install, then Uninstall declined: the second action clears the failure.
  const RunResult run =
      machine.Run(kEnglish + Menu(kInstall) + "Enter\n" + Menu(kUninstall) + "Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
}

}  // namespace
}  // namespace tess::e2e

namespace tess::e2e {
namespace {

TEST(Startup, ADamagedPackageZeroLeavesTheStampEmptyAndItsFailure) {
  Machine machine;
  const fs::path program = ProgramWithDamagedPackage(machine, 0);
  ASSERT_FALSE(program.empty());
  machine.SetProgram(program);
  const RunResult run = machine.Run(kEnglish + kQuit);
  EXPECT_TRUE(run.Has(MainMenuLine(0, ""))) << run.Dump();
  ASSERT_FALSE(run.transcript.empty());
  // The session line names the build from the stamp packed with the program, which a damaged
  // package 0 does not hide from support staff.
  EXPECT_TRUE(IsSessionLine(run.transcript[0], kBuildStamp)) << run.Dump();
  // The failed decoding stays recorded until an action clears it.
  EXPECT_EXIT_CODE(run, 1);
}

}  // namespace
}  // namespace tess::e2e

namespace tess::e2e {
namespace {

// Every question of the program in Spanish, answered with Escape: the texts as the operator reads
// them, accents included.
TEST(Spanish, EveryQuestionReadsAsWritten) {
  Machine machine;
  // An empty package directory: the demo database is not there.
  fs::create_directories(machine.Root() / "none");
  const RunResult run =
      machine.Run(kSpanish + Menu(kResetAnatomy) + "Esc\n" + Menu(kSelectScanner) + "Esc\n" +
                      Menu(kResetAll) + "Esc\n" + Menu(kUninstall) + "Up Enter Esc\n" +
                      Menu(kDemoDatabase) + "Esc\n" + Menu(kClinicName) + "Esc\n" + kQuit,
                  {(machine.Root() / "none").string() + "/"});
  for (const char* line : {
           "choose Atención: Este proceso pone los presets del Anatomy Deck en su valor original | "
           "Continuar | Volver al menú",
           "choose Seleccionar Ecógrafo | Standard Video Compuesto | Standard S-Video | Terason | "
           "Trainer | No copiar preset (dejar ecógrafo existente)",
           "choose Atención: Este proceso pone todas las configuraciones en su valor original | "
           "Continuar | Volver al menú",
           "choose  Atención: Este proceso borra todos los programas |  Continuar |  Volver al "
           "menú",
           "choose  Realmente desea borrar todos los programas? |  Continuar |  Volver al menú",
           "choose Instalando Base de Datos e Imágenes de Demo",
           "message  | Demo Data Base package not present",
           "message  | Instalar Tesselora primero",
       }) {
    EXPECT_TRUE(run.Has(line)) << line << "\n" << run.Dump();
  }
  EXPECT_EQ(run.transcript.back(), "chosen 8") << run.Dump();
  // The directories made for the preset actions are all that was written.
  EXPECT_TRUE(fs::is_directory(machine.Host("c:\\vad\\dicom\\dexarch\\images")));
  EXPECT_TRUE(Snapshot(machine.Desktop()).empty());
}

}  // namespace
}  // namespace tess::e2e
