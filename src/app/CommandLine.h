// The program's command line: argument 1 (the package directory) and the switches that let IT
// tools run one action unattended. Parsing is pure: the arguments in, the settled command line or
// the reason it cannot be run out.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tess {

enum class CommandAction {
  None,  // the menu, as without switches
  Install,
  DemoDatabase,
  Verify,
  Uninstall,
  ResetPresets,
  ResetAnatomy,
  SelectScanner,
  EditClinicName,
};

struct CommandLine {
  CommandAction action = CommandAction::None;
  std::optional<std::string> packageDirectory;  // argument 1, as the system gave it
  std::optional<int> scanner;                   // the scanner chooser's row: 0 composite .. 4 keep
  std::string clinicName;                       // code page 437, at most kClinicNameLength
  std::optional<int> language;                  // 0 English, 1 Spanish
  std::optional<std::string> logFile;           // a host path, as given
  bool quiet = false;
  bool help = false;
};

// `arguments` are those after the program's name as the system gave them (paths are taken from
// these); `utf8` the same arguments in UTF-8 (the clinic name is taken from these), or empty to
// take them as UTF-8 already. False, with one line in `reason`, for a command line that cannot be
// run: an unknown switch, two actions, a value missing or not one of those allowed, a switch given
// twice, a second argument 1, /quiet without an action, a clinic name the form could not hold.
// /? or /help anywhere asks for the usage alone, whatever else is given.
bool ParseCommandLine(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& utf8, CommandLine& out, std::string& reason);

// Whether the argument is a switch: it begins with '/' or '-' and its name (up to '=' or ':')
// holds no path separator, so that a host path such as /srv/packages stays argument 1.
bool IsSwitch(const std::string& argument);

// The usage, for /? and /help: every switch and exit code, in plain text.
std::string UsageText();

}  // namespace tess
