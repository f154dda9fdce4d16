// pack_tess: packs a product for the installer, and lists, verifies and extracts packed output.
#include <cstdio>
#include <cstring>

#include "Commands.h"

namespace {

constexpr const char* kUsage =
    "usage: pack_tess COMMAND ARGS...\n"
    "  build MANIFEST OUTDIR       pack the manifest's product into OUTDIR\n"
    "  list OUTDIR                 list every package's entries\n"
    "  verify OUTDIR               decode every payload and report each failure\n"
    "  extract OUTDIR DEST [PACKAGE]\n"
    "                              write the entries into DEST/<slot>/<name>\n"
    "Each command takes --help. Exit codes: 0 success, 1 failure, 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace tess::pack;
  if (argc < 2) {
    return Usage(kUsage, false);
  }
  const char* command = argv[1];
  // Skips the program name and the command: "pack_tess verify out" yields one argument, "out". The
  // argc check above ensures that argv + 2 does not pass the end.
  const Arguments args(argv + 2, argv + argc);
  // Only the command position is tested here; "pack_tess verify --help" reaches RunVerify, which
  // prints its own usage.
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
    return Usage(kUsage, true);
  }
  if (std::strcmp(command, "build") == 0) {
    return RunBuild(args);
  }
  if (std::strcmp(command, "list") == 0) {
    return RunList(args);
  }
  if (std::strcmp(command, "verify") == 0) {
    return RunVerify(args);
  }
  if (std::strcmp(command, "extract") == 0) {
    return RunExtract(args);
  }
  // Names the rejected word first, then prints the general usage to stderr and returns the
  // wrong-usage code.
  std::fprintf(stderr, "pack_tess: unknown command \"%s\"\n", command);
  return Usage(kUsage, false);
}
