// The display's settings, read once at start from the environment: which backend shows the
// screen, where scripted keys and the transcript come from, and the variables of the Windows
// display port. Reading is a pure function of an environment lookup, so tests feed their own.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tess::display {

class TranscriptWriter;

enum class BackendKind {
  Default,   // TESS_DISPLAY unset or empty: window where a display is reachable, else terminal
  Window,    // a real window
  Terminal,  // text cells in the terminal
  Script,    // no screen, keys from TESS_KEYS
  Invalid,   // any other value; CheckDisplaySettings reports it
};

// The variables of the Windows display port, as set; their order of use is in PortConfig.h.
struct PortVariables {
  std::optional<std::string> pixBits;         // "DDRAW_PIXBITS"
  std::optional<std::string> fullScreen;      // "FULLSCREEN"
  std::optional<std::string> systemMemory;    // "SYSTEMMEMORY"
  std::optional<std::string> fullScreenWinB;  // "FULLSCREENWINB"
  std::optional<std::string> fullScreenWin;   // "FULLSCREENWIN"
  std::optional<std::string> width;           // "DDRAW_WIDTH"
  std::optional<std::string> height;          // "DDRAW_HEIGHT"
  std::optional<std::string> useGdi;          // "USEGDI"
};

struct DisplaySettings {
  BackendKind kind = BackendKind::Default;
  std::string kindText;                   // TESS_DISPLAY as given, for the error text
  std::optional<std::string> keys;        // TESS_KEYS: a file's path or the keys themselves
  std::optional<std::string> transcript;  // TESS_TRANSCRIPT: a file, "-" for standard error
  std::optional<std::string> screenshot;  // TESS_SCREENSHOT: PNG of the screen at each modal wait
  PortVariables port;
  // DDRAW_PIXBITS=8: every backend offers 8 bits, so the colour refusal can be tested anywhere.
  bool eightBits = false;
};

// Returns the variable's value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

DisplaySettings ReadDisplaySettings(const EnvironmentLookup& lookup);

// The settings of this run, read from the process environment on first use.
const DisplaySettings& Settings();

// Checks the settings before the display opens: the backend name, the key script (parsed in
// full) and the transcript, which is opened in `transcript` for appending when TESS_TRANSCRIPT
// names one. Returns an empty text when all is well, else one line saying what is wrong; the
// program then reports it on standard error and exits with code 2.
std::string CheckDisplaySettings(TranscriptWriter& transcript);

}  // namespace tess::display
