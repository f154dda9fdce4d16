#include <cstdio>

#include "Commands.h"
#include "PayloadWalk.h"

namespace tess::pack {

namespace {

constexpr const char* kUsage =
    "usage: pack_tess verify OUTDIR\n"
    "Decodes every payload that OUTDIR's packages.json lists, as the installer does, and reports\n"
    "each failure with the installer's failure text, the package and the payload's offset.\n";

}  // namespace

int RunVerify(const Arguments& args) {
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
  const auto payloads = ListPayloads(index);
  for (const auto& payload : payloads) {
    DecodedPayload core;
    if (!DecodePayload(outDir, payload, core)) {
      Fail(Where(payload) + ": " + core.failures.FailureText());
      ++failures;
    }
  }
  if (failures > 0) {
    std::fprintf(stderr, "pack_tess: %d of %zu payloads failed\n", failures, payloads.size());
    return kExitFailure;
  }
  std::printf("%zu payloads verified\n", payloads.size());
  return kExitOk;
}

}  // namespace tess::pack
