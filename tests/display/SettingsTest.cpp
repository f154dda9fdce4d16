/*
 * Checks the way from environment variables to a working backend. ReadDisplaySettings asks a
 * lookup function for each variable, which lets the tests supply a map in place of the real
 * environment, and CreateBackend turns the resulting settings into a backend or into null when
 * they make no sense. The last test follows a transcript through CreateBackend to the moment the
 * scripted keys run out.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display/BackendFactory.h"
#include "display/Settings.h"
#include "display/Transcript.h"

namespace tess::display {
namespace {

// A name missing from the map gives nullptr, as getenv does for an unset variable, while a
// variable set to nothing gives "". The pointers lead into the map, which is often a temporary of
// the caller, so the settings must hold copies of their own to be read afterwards.
DisplaySettings ReadFrom(const std::map<std::string, std::string>& env) {
  return ReadDisplaySettings([&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(DisplaySettings, BackendNames) {
  // Names are matched with their case, so "Script" is Invalid. An unknown name does not fall back
  // to Default; only an empty or unset variable does.
  const std::pair<const char*, BackendKind> table[] = {
      {"window", BackendKind::Window},  {"terminal", BackendKind::Terminal},
      {"script", BackendKind::Script},  {"", BackendKind::Default},
      {"Script", BackendKind::Invalid}, {"sdl", BackendKind::Invalid},
  };
  for (auto [text, kind] : table) {
    EXPECT_EQ(ReadFrom({{"TESS_DISPLAY", text}}).kind, kind) << text;
  }
  EXPECT_EQ(ReadFrom({}).kind, BackendKind::Default);
}

TEST(DisplaySettings, ReadsEveryVariableOfThePort) {
  const DisplaySettings settings = ReadFrom({{"TESS_KEYS", "Enter"},
                                             {"TESS_TRANSCRIPT", "-"},
                                             {"DDRAW_PIXBITS", "8"},
                                             {"FULLSCREEN", "1"},
                                             {"SYSTEMMEMORY", ""},
                                             {"FULLSCREENWINB", "1"},
                                             {"FULLSCREENWIN", "0"},
                                             {"DDRAW_WIDTH", "1024"},
                                             {"DDRAW_HEIGHT", "768"},
                                             {"USEGDI", "x"}});
  EXPECT_EQ(settings.keys, "Enter");
  EXPECT_EQ(settings.transcript, "-");
  // DDRAW_PIXBITS is read twice over: as this flag, and as the unchanged text in port.pixBits.
  EXPECT_TRUE(settings.eightBits);
  EXPECT_EQ(settings.port.pixBits, "8");
  EXPECT_EQ(settings.port.fullScreen, "1");
  // Set but empty still counts as set here, whereas an empty TESS_TRANSCRIPT or TESS_SCREENSHOT
  // below reads as not set at all.
  EXPECT_EQ(settings.port.systemMemory, "");
  EXPECT_EQ(settings.port.fullScreenWinB, "1");
  EXPECT_EQ(settings.port.fullScreenWin, "0");
  EXPECT_EQ(settings.port.width, "1024");
  EXPECT_EQ(settings.port.height, "768");
  EXPECT_EQ(settings.port.useGdi, "x");

  const DisplaySettings none = ReadFrom({});
  EXPECT_FALSE(none.keys.has_value());
  EXPECT_FALSE(none.transcript.has_value());
  EXPECT_FALSE(none.port.systemMemory.has_value());
  EXPECT_FALSE(none.eightBits);
  EXPECT_FALSE(ReadFrom({{"DDRAW_PIXBITS", "16"}}).eightBits);
  EXPECT_FALSE(ReadFrom({{"TESS_TRANSCRIPT", ""}}).transcript.has_value());
  EXPECT_FALSE(ReadFrom({{"TESS_SCREENSHOT", ""}}).screenshot.has_value());
  EXPECT_EQ(ReadFrom({{"TESS_SCREENSHOT", "s.png"}}).screenshot, "s.png");
}

TEST(DisplaySettings, ChosenBackendsOfferTheirDepth) {
  MemoryTranscript transcript;
  // Without DDRAW_PIXBITS the script backend offers 16 bits; the value 8 further down lowers that
  // to 8.
  DisplaySettings settings = ReadFrom({{"TESS_DISPLAY", "script"}});
  std::unique_ptr<Backend> backend = CreateBackend(settings, transcript);
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->ColourBits(), 16);
  EXPECT_TRUE(backend->HasMouse());

  settings = ReadFrom({{"TESS_DISPLAY", "script"}, {"DDRAW_PIXBITS", "8"}});
  backend = CreateBackend(settings, transcript);
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->ColourBits(), 8);

  // An unknown display name and a key list with an unknown key name both end in null, so callers
  // must check before use.
  EXPECT_EQ(CreateBackend(ReadFrom({{"TESS_DISPLAY", "vga"}}), transcript), nullptr);
  EXPECT_EQ(
      CreateBackend(ReadFrom({{"TESS_DISPLAY", "script"}, {"TESS_KEYS", "Nope"}}), transcript),
      nullptr);
}

// A death test: running out of keys ends the process.
TEST(DisplaySettingsDeathTest, TheScriptBackendWritesToTheTranscriptItWasMadeWith) {
  // No TESS_KEYS means an empty script, so the very first wait ends the process. EXPECT_EXIT
  // matches its pattern against stderr, which is where the transcript "-" has to write.
  EXPECT_EXIT(
      {
        TranscriptWriter transcript;
        transcript.Open("-");
        std::unique_ptr<Backend> backend =
            CreateBackend(ReadFrom({{"TESS_DISPLAY", "script"}}), transcript);
        if (backend != nullptr) {
          // With a null backend the block would finish without exiting, and EXPECT_EXIT would
          // report that as a failure.
          backend->WaitEvent();
        }
      },
      ::testing::ExitedWithCode(3), "end of keys");
}

}  // namespace
}  // namespace tess::display
