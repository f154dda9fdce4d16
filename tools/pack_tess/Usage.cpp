/*
 * Shared command-line helpers that print a message and return the matching exit code, so a command
 * can report and return in one statement.
 */
#include <cstdio>

#include "Commands.h"

namespace tess::pack {

int Usage(const char* usage, bool asked) {
  std::fputs(usage, asked ? stdout : stderr);
  return asked ? kExitOk : kExitUsage;
}

bool AsksForHelp(const Arguments& args) {
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      return true;
    }
  }
  return false;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "pack_tess: %s\n", message.c_str());
  return kExitFailure;
}

}  // namespace tess::pack
