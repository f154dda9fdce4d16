/*
 * Turns the program's arguments into a settled CommandLine, or into one line telling why they
 * cannot be run. A first pass looks only for a help switch. After it a Parser takes the arguments
 * in order: each switch is split, looked up in one table, checked for repetition and for its
 * value, then stored as an option or as the action. Rules that depend on the whole line wait until
 * every argument has been taken. After a refusal the output may be partly filled, so only the
 * reason is meaningful then.
 */
#include "app/CommandLine.h"

#include <array>
#include <string_view>

#include "display/CodePage437.h"
#include "platform/AsciiCase.h"
#include "ui/ClinicNameEditor.h"

namespace tess {

namespace {

enum class Takes { Nothing, Value };

// The name is stored in lower case without a prefix, because Find compares it exactly with the
// folded name from Split.
struct SwitchDef {
  const char* name;
  Takes takes;
  CommandAction action;  // None for the options
};

// A row only makes a switch known. TakeSwitch picks out the options by name, so a new option needs
// a branch there too; without one it would reach TakeAction with None.
constexpr std::array kSwitches = {
    SwitchDef{"install", Takes::Nothing, CommandAction::Install},
    SwitchDef{"demodb", Takes::Nothing, CommandAction::DemoDatabase},
    SwitchDef{"verify", Takes::Nothing, CommandAction::Verify},
    SwitchDef{"uninstall", Takes::Nothing, CommandAction::Uninstall},
    SwitchDef{"reset-presets", Takes::Nothing, CommandAction::ResetPresets},
    SwitchDef{"reset-anatomy", Takes::Nothing, CommandAction::ResetAnatomy},
    SwitchDef{"scanner", Takes::Value, CommandAction::SelectScanner},
    SwitchDef{"clinic", Takes::Value, CommandAction::EditClinicName},
    SwitchDef{"lang", Takes::Value, CommandAction::None},
    SwitchDef{"log", Takes::Value, CommandAction::None},
    SwitchDef{"quiet", Takes::Nothing, CommandAction::None},
    SwitchDef{"?", Takes::Nothing, CommandAction::None},
    SwitchDef{"help", Takes::Nothing, CommandAction::None},
};

// The rows of the scanner chooser, in its order.
constexpr std::array<const char*, 5> kScannerValues = {"composite", "svideo", "terason", "trainer",
                                                       "keep"};

struct SplitSwitch {
  std::string name;  // lower case, without its '/' or '-'
  // Empty optional without a separator, empty string when the separator ends the argument: "/log"
  // against "/log=".
  std::optional<std::string> value;
};

SplitSwitch Split(const std::string& argument) {
  // The first separator ends the name, so later ones stay in the value: "/log:C:\x" gives "log"
  // and "C:\x".
  const size_t end = argument.find_first_of("=:", 1);
  SplitSwitch split;
  // The second argument of substr is a length: in "/lang=es" the separator is at 5, so 4
  // characters are taken. Without a separator npos takes the rest.
  split.name = platform::FoldedName(argument.substr(1, end == std::string::npos ? end : end - 1));
  if (end != std::string::npos) {
    split.value = argument.substr(end + 1);
  }
  return split;
}

const SwitchDef* Find(const std::string& name) {
  for (const SwitchDef& def : kSwitches) {
    if (name == def.name) {
      return &def;
    }
  }
  return nullptr;
}

// The position found is itself the stored setting, so the order of the list matters: "TERASON"
// gives 2 in the scanner list.
std::optional<int> IndexOf(const std::string& value, const char* const* first, size_t count) {
  const std::string folded = platform::FoldedName(value);
  for (size_t k = 0; k < count; ++k) {
    if (folded == first[k]) {
      return static_cast<int>(k);
    }
  }
  return std::nullopt;
}

// The form keeps code page 437 characters, 29 of them, on one line of the clinic file.
bool TakeClinicName(const std::string& utf8, std::string& out, std::string& reason) {
  // A byte offset from 0 into the UTF-8 text; the message counts from 1.
  size_t bad = 0;
  if (!display::Utf8ToCp437(utf8, out, &bad)) {
    reason = "/clinic: the name has a character the clinic file cannot hold, at byte " +
             std::to_string(bad + 1);
    return false;
  }
  for (const char character : out) {
    // Where char is signed, codes from 0x80 up are negative and would pass for control characters;
    // 0x82, an accented e, would be refused.
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7F) {
      reason = "/clinic: the name has a control character; it must be one line of text";
      return false;
    }
  }
  // Measured after conversion, so an accented letter of two UTF-8 bytes counts as one character.
  if (out.size() > static_cast<size_t>(kClinicNameLength)) {
    reason = "/clinic: the name has " + std::to_string(out.size()) +
             " characters; the clinic name holds at most " + std::to_string(kClinicNameLength);
    return false;
  }
  return true;
}

// Serves one command line: Take for each argument in order, stopping at the first false, then
// Finish once. The output and the reason are held by reference and must outlive it.
class Parser {
 public:
  Parser(CommandLine& out, std::string& reason) : out_(out), reason_(reason) {}

  bool Take(const std::string& argument, const std::string& utf8) {
    if (!IsSwitch(argument)) {
      return TakeArgumentOne(argument);
    }
    const SplitSwitch split = Split(argument);
    const SwitchDef* def = Find(split.name);
    if (def == nullptr) {
      return Refuse("unknown switch \"" + argument + "\"");
    }
    const std::string shown = std::string("/") + def->name;
    // Compares table names, so "/LANG=en" and "-lang:es" count as the same switch.
    for (const std::string& seen : seen_) {
      if (seen == def->name) {
        return Refuse(shown + " is given twice");
      }
    }
    seen_.push_back(def->name);
    // The presence of a separator is enough: "/quiet=" is refused as well.
    if (def->takes == Takes::Nothing && split.value) {
      return Refuse(shown + " takes no value");
    }
    if (def->takes == Takes::Value && (!split.value || split.value->empty())) {
      return Refuse(shown + " needs a value");
    }
    // The value is cut from both forms of the argument: paths need the system's bytes, the clinic
    // name needs UTF-8.
    return TakeSwitch(*def, split.value.value_or(""), Split(utf8).value.value_or(""));
  }

  // Judged at the end so that the order of the switches makes no difference.
  bool Finish() {
    if (scannerGiven_) {
      // On its own /scanner becomes the action; beside /install it stays a setting of that action.
      if (out_.action == CommandAction::None) {
        out_.action = CommandAction::SelectScanner;
      } else if (out_.action != CommandAction::Install) {
        return Refuse("/scanner goes alone or with /install, not with another action");
      }
    }
    // An option such as /lang is enough to make the second directory an error, wherever it stands.
    // The extra argument is kept only once a first exists, so both can be quoted.
    if (extraArgument_ && !seen_.empty()) {
      return Refuse("two package directories: \"" + *out_.packageDirectory + "\" and \"" +
                    *extraArgument_ + "\"");
    }
    // Must follow the scanner rule: "/quiet /scanner=keep" has no action until that rule sets one.
    if (out_.quiet && out_.action == CommandAction::None) {
      return Refuse("/quiet needs an action: without one the menu waits for an operator");
    }
    return true;
  }

 private:
  bool Refuse(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }

  // A second plain argument is refused once switches are given (a deployment script with a stray
  // word must not run on a guess); without any, the program reads argument 1 and ignores the rest
  // as it always has, so shortcuts that pass more keep working.
  bool TakeArgumentOne(const std::string& argument) {
    if (out_.packageDirectory) {
      if (!extraArgument_) {
        extraArgument_ = argument;
      }
      return true;
    }
    out_.packageDirectory = argument;
    return true;
  }

  bool TakeAction(CommandAction action, const char* name) {
    if (out_.action != CommandAction::None) {
      return Refuse(std::string("two actions: /") + actionName_ + " and /" + name);
    }
    out_.action = action;
    actionName_ = name;
    return true;
  }

  bool TakeSwitch(const SwitchDef& def, const std::string& value, const std::string& utf8Value) {
    const std::string name = def.name;
    if (name == "scanner") {
      out_.scanner = IndexOf(value, kScannerValues.data(), kScannerValues.size());
      // Remembered apart from the action, because going through TakeAction would make /scanner
      // clash with /install.
      scannerGiven_ = true;
      return out_.scanner ? true
                          : Refuse("/scanner=" + value +
                                   ": the scanner is composite, svideo, terason, trainer or keep");
    }
    if (name == "lang") {
      static constexpr const char* kLanguages[] = {"en", "es"};
      out_.language = IndexOf(value, kLanguages, 2);
      return out_.language ? true : Refuse("/lang=" + value + ": the language is en or es");
    }
    if (name == "log") {
      out_.logFile = value;
      return true;
    }
    if (name == "quiet") {
      out_.quiet = true;
      return true;
    }
    if (name == "?" || name == "help") {
      out_.help = true;
      return true;
    }
    // A refused name has already filled the reason; an accepted one goes on to be registered as
    // the action.
    if (name == "clinic" && !TakeClinicName(utf8Value, out_.clinicName, reason_)) {
      return false;
    }
    return TakeAction(def.action, def.name);
  }

  CommandLine& out_;
  std::string& reason_;
  std::vector<std::string> seen_;
  const char* actionName_ = "";
  std::optional<std::string> extraArgument_;
  bool scannerGiven_ = false;
};

}  // namespace

bool IsSwitch(const std::string& argument) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) {
    return false;
  }
  const size_t end = argument.find_first_of("=:", 1);
  // With neither character present both searches give npos and the test holds. "/log=/var/x" has
  // its separator at 4 and the slash at 5, so it is a switch; "/srv/a=b" has the slash first and
  // is a path.
  return argument.find_first_of("/\\", 1) >= end;
}

bool ParseCommandLine(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& utf8, CommandLine& out, std::string& reason) {
  out = CommandLine{};
  reason.clear();
  // The two lists are paired by index, so a UTF-8 list of another length is passed over entirely.
  const std::vector<std::string>& texts = utf8.size() == arguments.size() ? utf8 : arguments;
  // Runs before any checking, so "/bogus /?" still asks for help, with everything else at its
  // defaults.
  for (const std::string& argument : arguments) {
    if (IsSwitch(argument)) {
      const std::string name = Split(argument).name;
      if (name == "?" || name == "help") {
        out.help = true;
        return true;
      }
    }
  }
  Parser parser(out, reason);
  for (size_t k = 0; k < arguments.size(); ++k) {
    if (!parser.Take(arguments[k], texts[k])) {
      return false;
    }
  }
  return parser.Finish();
}

}  // namespace tess

namespace tess {

// Written by hand: a change to the switch table, the accepted values or the clinic name's length
// has to be repeated here.
std::string UsageText() {
  return "Usage: setup_tess [PACKAGE-DIRECTORY] [ACTION] [OPTIONS]\n"
         "\n"
         "Without an action the installation menu opens. One action runs unattended:\n"
         "  /install                 install the product (with /scanner when no scanner\n"
         "                           preset is installed yet)\n"
         "  /demodb                  install the demo database and studies\n"
         "  /verify                  compare every installed file with the packages\n"
         "  /uninstall               remove the programs; the clinic's data stays\n"
         "  /reset-presets           reset all presets to factory defaults\n"
         "  /reset-anatomy           reset the Anatomy Deck presets to factory defaults\n"
         "  /scanner=NAME            select the ultrasound scanner preset: composite,\n"
         "                           svideo, terason, trainer or keep\n"
         "  /clinic=\"NAME\"           save the clinic name (at most 29 characters)\n"
         "Options:\n"
         "  /lang=en|es              the language, instead of the language question\n"
         "                           (English when not given); it decides the presets\n"
         "                           and documentation written and verified, so a\n"
         "                           Spanish workstation takes /lang=es every time\n"
         "  /log=FILE                append the run's transcript to FILE\n"
         "  /quiet                   no window at all\n"
         "  /? or /help              this text\n"
         "Switches also begin with '-', take '=' or ':' before a value, and ignore case.\n"
         "The action's switch is the consent to its confirmations.\n"
         "\n"
         "Exit codes: 0 done; 1 the action failed; 2 the command line cannot be run\n"
         "(nothing was done).\n";
}

}  // namespace tess
