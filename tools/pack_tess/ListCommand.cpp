/*
 * Prints the contents of a build folder, package by package. RunList needs a readable index to
 * start; after that a payload that cannot be decoded is reported and counted while the others are
 * still listed, and the exit code is then 1.
 */
#include <cstdio>
#include <ctime>

#include "Commands.h"
#include "PayloadWalk.h"

namespace tess::pack {

namespace {

constexpr const char* kUsage =
    "usage: pack_tess list OUTDIR\n"
    "Lists the entries of every package in OUTDIR (written by pack_tess build): destination\n"
    "slot, size in bytes, modification time (UTC) and name.\n";

// Gives "1970-01-02 00:00:00" for 86400. The text stays "?" when gmtime cannot convert the value
// and returns null.
std::string UtcText(uint32_t seconds) {
  const std::time_t t = seconds;
  std::tm parts{};
  char text[32] = "?";
  if (const std::tm* utc = std::gmtime(&t)) {
    parts = *utc;
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  }
  return text;
}

}  // namespace

int RunList(const Arguments& args) {
  if (AsksForHelp(args) || args.size() != 1) {
    return Usage(kUsage, AsksForHelp(args));
  }
  const std::filesystem::path outDir(args[0]);
  PackageIndex index;
  std::string error;
  if (!ReadIndex(outDir / kIndexName, index, error)) {
    return Fail(error);
  }
  int failures = 0;
  for (const auto& payload : ListPayloads(index)) {
    DecodedPayload core;
    if (!DecodePayload(outDir, payload, core)) {
      Fail(Where(payload) + ": " + core.failures.FailureText());
      ++failures;
      continue;
    }
    std::printf("%s: %d files\n", Where(payload).c_str(), core.image.EntryCount());
    ForEachEntry(core.image, [](const EntryView& entry) {
      std::printf("  %3u %10u  %s  %s\n", entry.slot, entry.size, UtcText(entry.time).c_str(),
                  entry.name);
      return true;
    });
  }
  return failures == 0 ? kExitOk : kExitFailure;
}

}  // namespace tess::pack
