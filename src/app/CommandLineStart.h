// The command line at the program's start: read, refused with its reason, or answered with the
// usage; and the run's log it names, opened.
#pragma once

#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace tess {

namespace display {
class TranscriptWriter;
}

// Reads the arguments into `line`. An exit code when the program ends here: 0 after the usage
// (/? or /help), 2 for a command line that cannot be run, its reason on standard error. None
// when the run goes on.
std::optional<int> SettleCommandLine(int argc, char** argv, CommandLine& line);

// Opens /log's file in `log` for appending. False, with the reason on standard error, when it
// cannot be opened or is no plain file of its own.
bool OpenRunLog(const std::string& path, display::TranscriptWriter& log);

// Says on standard error why the command line is refused.
void RefuseCommandLine(const std::string& reason);

}  // namespace tess
