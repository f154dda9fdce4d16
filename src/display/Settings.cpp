/*
 * Turns environment variables into one DisplaySettings value and checks it before the display
 * opens. ReadDisplaySettings gets each value through the lookup it is given; Settings() supplies
 * the lookup over the real environment and keeps the result for the rest of the run.
 * CheckDisplaySettings works on that kept value and returns at the first problem it meets.
 */
#include "display/Settings.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/KeyScript.h"
#include "display/PlatformBackends.h"
#include "display/Transcript.h"
#include "platform/Environment.h"

namespace tess::display {
namespace {

// Copies the text at once, because the lookup may lend a buffer it uses again. Unset gives none
// but set-and-empty gives an empty string: ConfigurePort counts USEGDI and SYSTEMMEMORY as on by
// their mere presence, so the two must stay apart.
std::optional<std::string> Read(const EnvironmentLookup& lookup, const char* name) {
  const char* value = lookup(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

std::optional<std::string> NonEmpty(std::optional<std::string> value) {
  if (value && value->empty()) {
    return std::nullopt;
  }
  return value;
}

// The match is exact, case included: "Window" is Invalid, while an empty value counts as unset.
BackendKind KindOf(const std::optional<std::string>& text) {
  if (!text || text->empty()) {
    return BackendKind::Default;
  }
  if (*text == "window") {
    return BackendKind::Window;
  }
  if (*text == "terminal") {
    return BackendKind::Terminal;
  }
  if (*text == "script") {
    return BackendKind::Script;
  }
  return BackendKind::Invalid;
}

PortVariables ReadPortVariables(const EnvironmentLookup& lookup) {
  PortVariables port;
  port.pixBits = Read(lookup, "DDRAW_PIXBITS");
  port.fullScreen = Read(lookup, "FULLSCREEN");
  port.systemMemory = Read(lookup, "SYSTEMMEMORY");
  port.fullScreenWinB = Read(lookup, "FULLSCREENWINB");
  port.fullScreenWin = Read(lookup, "FULLSCREENWIN");
  port.width = Read(lookup, "DDRAW_WIDTH");
  port.height = Read(lookup, "DDRAW_HEIGHT");
  port.useGdi = Read(lookup, "USEGDI");
  return port;
}

}  // namespace

DisplaySettings ReadDisplaySettings(const EnvironmentLookup& lookup) {
  DisplaySettings settings;
  const std::optional<std::string> kind = Read(lookup, "TESS_DISPLAY");
  settings.kind = KindOf(kind);
  settings.kindText = kind.value_or("");
  settings.keys = Read(lookup, "TESS_KEYS");
  // An empty file name is the same as none: there is nothing to open.
  settings.transcript = NonEmpty(Read(lookup, "TESS_TRANSCRIPT"));
  settings.screenshot = NonEmpty(Read(lookup, "TESS_SCREENSHOT"));
  settings.port = ReadPortVariables(lookup);
  settings.eightBits = settings.port.pixBits && *settings.port.pixBits == "8";
  return settings;
}

const DisplaySettings& Settings() {
  static const DisplaySettings settings = ReadDisplaySettings([](const char* name) -> const char* {
    // A key script types UTF-8 text; read it so on every platform (Windows would hand the
    // narrow variable over in its ANSI code page, where "é" is no UTF-8 at all).
    static std::string keys;
    // The string is static because Read copies from the returned pointer only after this lambda
    // has ended.
    if (std::strcmp(name, "TESS_KEYS") == 0) {
      return platform::GetEnvironmentUtf8(name, keys) ? keys.c_str() : nullptr;
    }
    return std::getenv(name);
  });
  return settings;
}

std::string CheckDisplaySettings(TranscriptWriter& transcript) {
  const DisplaySettings& settings = Settings();
  if (settings.kind == BackendKind::Invalid) {
    return "TESS_DISPLAY: \"" + settings.kindText +
           "\" is not a display; use window, terminal or script";
  }
  if (const std::string refusal = UnavailableDisplay(settings.kind); !refusal.empty()) {
    return refusal;
  }
  // A trial run: the parsed keys are dropped and only the error counts. An empty TESS_KEYS passes
  // as a script without keys.
  if (settings.keys) {
    std::vector<uint16_t> keys;
    std::string error;
    if (!LoadKeyScript(*settings.keys, keys, error)) {
      return error;
    }
  }
  // Comes last, so the transcript is not opened when an earlier check refuses the run.
  if (settings.transcript && !transcript.Open(*settings.transcript)) {
    return "TESS_TRANSCRIPT: cannot open \"" + *settings.transcript + "\" for appending";
  }
  return {};
}

}  // namespace tess::display
