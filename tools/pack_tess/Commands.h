// The four commands of pack_tess. Each returns the process exit code: 0 success, 1 failure
// (reported on standard error), 2 wrong usage.
#pragma once

#include <string>
#include <vector>

namespace tess::pack {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

using Arguments = std::vector<std::string>;  // after the command's name

int RunBuild(const Arguments& args);
int RunList(const Arguments& args);
int RunVerify(const Arguments& args);
int RunExtract(const Arguments& args);

// Prints `usage` to stdout for --help (exit 0), else to stderr (exit 2).
int Usage(const char* usage, bool asked);
bool AsksForHelp(const Arguments& args);
int Fail(const std::string& message);  // "pack_tess: message" on stderr, exit 1

}  // namespace tess::pack
