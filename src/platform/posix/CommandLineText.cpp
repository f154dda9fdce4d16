// The simulated host: the arguments are UTF-8 already, and standard output is always there.
#include "platform/CommandLineText.h"

#include <cstdio>

namespace tess::platform {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int k = 1; k < argc; ++k) {
    arguments.emplace_back(argv[k] != nullptr ? argv[k] : "");
  }
  return arguments;
}

void ShowPlainText(const char*, const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace tess::platform
