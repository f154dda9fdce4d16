/*
 * Packs the product a manifest describes into an output folder, together with the sources, stamp
 * header and index that go with it. RunBuild chains its steps with &&, so the first one to fail
 * skips the rest and leaves its text in `error` for Fail. The steps meet in the PackageIndex:
 * PackProduct fills in the package files, FinishBuiltin the built-in packages, and WriteSources
 * reads both. Apart from the dependency file, output goes through one StagedOutput, whose Commit
 * runs after the other files have been finished or written whole.
 */
#include <array>
#include <cstdio>
#include <optional>

#include "BuildStamp.h"
#include "Commands.h"
#include "DepFile.h"
#include "GeneratedSources.h"
#include "Manifest.h"
#include "PackageNames.h"
#include "Packer.h"
#include "StagedOutput.h"

namespace tess::pack {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: pack_tess build MANIFEST OUTDIR [--depfile FILE] [--key-file FILE]\n"
    "Packs the product that MANIFEST (JSON) describes. OUTDIR receives the generated sources the\n"
    "installer compiles in, builtin_payloads.bin, one .dat file per package file of the\n"
    "manifest and packages.json, which lists every descriptor with its key. --depfile writes a\n"
    "make-style list of every file the build read, for build systems. --key-file names the\n"
    "40-byte key file (the Blowfish key, then the IV) instead of the manifest's key_file.\n";

// Packs the built-in packages and every package file through one pipeline, so that the workers
// go on from one package file to the next instead of waiting for the slowest payload of each.
bool PackProduct(const Manifest& manifest, KeySource& keys, StagedOutput& out,
                 PackedBuiltin& builtin, PackageIndex& index, std::string& error) {
  // Declared before the pipeline, so that on an early return the pipeline is destroyed first,
  // while the PackedFile objects handed to it still exist.
  std::array<PackedFile, kPackageFileCount> files;
  EncodePipeline pipeline(EncodeWorkerCount(), kEncodeBudget);
  if (!out.Open(kBlobName, builtin.blob, error) ||
      !PackBuiltin(manifest, keys, pipeline, builtin, error)) {
    return false;
  }
  for (int f = 0; f < kPackageFileCount; ++f) {
    if (!manifest.files[f]) {
      continue;
    }
    PackedFile& file = files[f];
    file.name = kPackageFileNames[f];
    if (!out.Open(file.name + ".dat", file.dat, error)) {
      error = file.name + ": " + error;
      return false;
    }
    if (!PackFile(*manifest.files[f], manifest.payloadSize, keys.Next(), pipeline, file, error)) {
      return false;
    }
  }
  // Several package files can still be in work in the shared pipeline when the loop above ends, so
  // the .dat files are finished and their tables read only after the drain.
  if (!pipeline.Drain(error)) {
    return false;
  }
  for (int f = 0; f < kPackageFileCount; ++f) {
    if (!manifest.files[f]) {
      continue;
    }
    PackedFile& file = files[f];
    if (!StagedOutput::Finish(file.dat, file.name + ".dat", error)) {
      error = file.name + ": " + error;
      return false;
    }
    std::vector<IndexedPayload> indexed;
    // Payloads lie back to back in a .dat file, so each offset is the sum of the sizes before it:
    // sizes 100, 250 and 80 give offsets 0, 100 and 350. The count starts again at 0 for each
    // package file.
    uint32_t offset = 0;
    for (const auto& descriptor : file.table) {
      indexed.push_back({descriptor, offset});
      offset += descriptor.payloadSize;
    }
    index.files[f] = std::move(indexed);
  }
  return true;
}

// Must follow PackProduct, which fills the descriptors. Here the descriptor's own `payload` field
// supplies the offset that PackProduct has to sum up for package files.
bool FinishBuiltin(PackedBuiltin& builtin, PackageIndex& index, std::string& error) {
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    index.builtin[n] = {builtin.descriptors[n], builtin.descriptors[n].payload};
  }
  return StagedOutput::Finish(builtin.blob, kBlobName, error);
}

bool WriteSources(const Manifest& manifest, const PackageIndex& index, uint32_t blobSize,
                  StagedOutput& out, std::string& error) {
  // Totals come first, so a product too large for the 32-bit counters is refused before any source
  // is written.
  ProductTotals totals;
  if (!ComputeTotals(index, totals, error)) {
    return false;
  }
  // OUTDIR may be relative to the current folder; the absolute path still holds when the assembler
  // runs from another one.
  const std::string blobPath = fs::absolute(out.Dir() / kBlobName).lexically_normal().string();
  const std::string stamp = ProductStamp(manifest.builtin[0]);
  for (const auto& [name, text] : MakeSources(index, totals, blobSize, blobPath, !stamp.empty())) {
    if (!out.WriteWhole(name, text, error)) {
      return false;
    }
  }
  return out.WriteWhole(kBuildStampHeader, StampHeaderText(stamp), error) &&
         out.WriteWhole(kIndexName, IndexText(index), error);
}

// The .dat files of package files the manifest leaves out would no longer match the build.
std::vector<std::string> ObsoleteFiles(const Manifest& manifest) {
  // With one of the four package files in the manifest, this names the .dat files of the other
  // three, which an earlier build into the same OUTDIR may have left there.
  std::vector<std::string> names;
  for (int f = 0; f < kPackageFileCount; ++f) {
    if (!manifest.files[f]) {
      names.push_back(std::string(kPackageFileNames[f]) + ".dat");
    }
  }
  return names;
}

// An empty depFile means that no dependency file is wanted; an unset keyFile leaves the manifest's
// choice standing.
struct BuildOptions {
  std::string depFile;
  std::optional<fs::path> keyFile;
};

// MANIFEST OUTDIR, then --depfile FILE and --key-file FILE in any order, each at most once.
bool ParseBuildArguments(const Arguments& args, BuildOptions& options) {
  // Two positions plus option pairs make an even count, so an option without its value is refused
  // here and args[i + 1] below stays in range.
  if (args.size() < 2 || args.size() % 2 != 0) {
    return false;
  }
  bool sawDepFile = false;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (args[i] == "--depfile" && !sawDepFile && !args[i + 1].empty()) {
      options.depFile = args[i + 1];
      sawDepFile = true;
    } else if (args[i] == "--key-file" && !options.keyFile && !args[i + 1].empty()) {
      options.keyFile = fs::path(args[i + 1]);
    } else {
      return false;
    }
  }
  return true;
}

bool WriteDepFile(const std::string& depFile, const fs::path& manifestPath,
                  const Manifest& manifest, StagedOutput& out, std::string& error) {
  // Runs after Commit and writes straight to the path given, which need not lie in OUTDIR.
  if (depFile.empty()) {
    return true;
  }
  const std::string text = DepFileText(out.Dir() / kIndexName, manifestPath, manifest);
  std::ofstream file(depFile, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, so testing the stream afterwards also catches a write that fails
  // only at the end, as on a full disk.
  file.close();
  if (!file) {
    error = "cannot write " + depFile;
    return false;
  }
  return true;
}

// A key file given on the command line replaces the manifest's: a release names its keys without
// editing the product's manifest. The build's depfile then lists that file.
bool UseKeyFile(const std::optional<fs::path>& keyFile, Manifest& manifest) {
  // This path is used as typed, relative to the current folder, whereas ReadManifest resolves
  // key_file against the manifest's folder.
  if (keyFile) {
    manifest.keyFile = *keyFile;
  }
  return true;
}

}  // namespace

int RunBuild(const Arguments& args) {
  BuildOptions options;
  if (AsksForHelp(args) || !ParseBuildArguments(args, options)) {
    return Usage(kUsage, AsksForHelp(args));
  }
  const fs::path manifestPath(args[0]);
  Manifest manifest;
  KeySource keys;
  PackedBuiltin builtin;
  PackageIndex index;
  std::string error;
  StagedOutput out{fs::path(args[1])};
  // The order matters: UseKeyFile has to come between ReadManifest, which sets the manifest's key
  // file, and Load, which opens it. blobSize is read only once PackProduct has succeeded.
  const bool ok =
      ReadManifest(manifestPath, manifest, error) && UseKeyFile(options.keyFile, manifest) &&
      keys.Load(manifest.keyFile, error) &&
      PackProduct(manifest, keys, out, builtin, index, error) &&
      FinishBuiltin(builtin, index, error) &&
      WriteSources(manifest, index, static_cast<uint32_t>(builtin.blobSize), out, error) &&
      out.Commit(ObsoleteFiles(manifest), error) &&
      WriteDepFile(options.depFile, manifestPath, manifest, out, error);
  if (!ok) {
    return Fail(error);
  }
  // UseKeyFile has already stored a --key-file path here, so this one test covers both ways of
  // naming keys.
  if (!manifest.keyFile) {
    // Random keys tie the package files to this build's installer: say so where it is built.
    std::printf(
        "pack_tess: keys drawn at random (no key_file in the manifest, no --key-file): the package "
        "files work only with the installer of this build\n");
  }
  return kExitOk;
}

}  // namespace tess::pack
