/*
 * Turns the arguments into a CommandLine or an exit code that ends the run, and opens the log that
 * line names. A refusal found by either step is worded here and goes through RefuseCommandLine, so
 * it reaches standard error in one form.
 */
#include "app/CommandLineStart.h"

#include <cstdio>
#include <vector>

#include "app/SetupMain.h"
#include "display/Transcript.h"
#include "platform/CommandLineText.h"
#include "platform/LogFile.h"

namespace tess {

void RefuseCommandLine(const std::string& reason) {
  std::fprintf(stderr, "setup_tess: %s; nothing was done (/help lists the switches)\n",
               reason.c_str());
}

std::optional<int> SettleCommandLine(int argc, char** argv, CommandLine& line) {
  std::vector<std::string> arguments;
  // Starts at 1 to skip the program name; a null entry becomes an empty string, so later arguments
  // keep their positions.
  for (int k = 1; k < argc; ++k) {
    arguments.emplace_back(argv[k] != nullptr ? argv[k] : "");
  }
  std::string reason;
  if (!ParseCommandLine(arguments, platform::Utf8Arguments(argc, argv), line, reason)) {
    RefuseCommandLine(reason);
    return kExitBadSettings;
  }
  if (line.help) {
    platform::ShowPlainText("Tesselora Installer", UsageText());
    return kExitSuccess;
  }
  // An empty optional, not 0, means "go on": 0 is the exit code after the usage text.
  return std::nullopt;
}

bool OpenRunLog(const std::string& path, display::TranscriptWriter& log) {
  platform::LogOpen result = platform::LogOpen::Failed;
  std::FILE* stream = platform::OpenLogForAppending(path.c_str(), result);
  if (stream == nullptr) {
    RefuseCommandLine("/log=" + path +
                      (result == platform::LogOpen::NotPlain
                           ? ": not a plain file of its own (a link, a second name, a folder or "
                             "a device)"
                           : ": the file cannot be opened for appending"));
    return false;
  }
  log.Adopt(stream, path, "/log");
  return true;
}

}  // namespace tess
