/*
 * Runs the build command as one chain of steps that stops at the first failure. The manifest and
 * keys are read first, then every payload goes through a shared encoding pipeline. The resulting
 * descriptors fill a PackageIndex, from which the generated sources and packages.json are written.
 * Output files go through one StagedOutput, which is committed after all of them have been
 * written; the dependency file is written directly, after the commit.
 */
#include <array>
#include <cstdio>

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
    "usage: pack_tess build MANIFEST OUTDIR [--depfile FILE]\n"
    "Packs the product that MANIFEST (JSON) describes. OUTDIR receives the generated sources the\n"
    "installer compiles in, builtin_payloads.bin, one .dat file per package file of the\n"
    "manifest and packages.json, which lists every descriptor with its key. --depfile writes a\n"
    "make-style list of every file the build read, for build systems.\n";

// Packs the built-in packages and every package file through one pipeline, so that the workers
// go on from one package file to the next instead of waiting for the slowest payload of each.
bool PackProduct(const Manifest& manifest, KeySource& keys, StagedOutput& out,
                 PackedBuiltin& builtin, PackageIndex& index, std::string& error) {
  // Declared before the pipeline, so that on an early return the pipeline is destroyed first,
  // while the files still exist.
  std::array<PackedFile, kPackageFileCount> files;
  EncodePipeline pipeline(EncodeWorkerCount(), kEncodeBudget);
  if (!PackBuiltin(manifest, keys, pipeline, builtin, error)) {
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
    // A key is drawn for each package file present, in index order and after the built-in
    // packages, so changing the order of these calls changes which draw a package gets.
    if (!PackFile(*manifest.files[f], manifest.payloadSize, keys.Next(), pipeline, file, error)) {
      return false;
    }
  }
  // Encoding may still be under way until this returns, so the .dat files are finished and their
  // tables read only afterwards.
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
    // Payloads lie back to back in table order, so each offset is the sum of the sizes before it:
    // sizes 100, 50 and 70 give offsets 0, 100 and 150.
    uint32_t offset = 0;
    for (const auto& descriptor : file.table) {
      indexed.push_back({descriptor, offset});
      offset += descriptor.payloadSize;
    }
    index.files[f] = std::move(indexed);
  }
  return true;
}

bool WriteBuiltin(const PackedBuiltin& builtin, StagedOutput& out, PackageIndex& index,
                  std::string& error) {
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    // Built-in packages share one blob, and their position comes from the descriptor's own payload
    // field instead of a running sum.
    index.builtin[n] = {builtin.descriptors[n], builtin.descriptors[n].payload};
  }
  const std::string blob(builtin.blob.begin(), builtin.blob.end());
  return out.WriteWhole(kBlobName, blob, error);
}

bool WriteSources(const Manifest& manifest, const PackageIndex& index, uint32_t blobSize,
                  StagedOutput& out, std::string& error) {
  ProductTotals totals;
  if (!ComputeTotals(index, totals, error)) {
    return false;
  }
  // Made absolute so that the path given to the generated sources does not depend on the directory
  // a later step runs in.
  const std::string blobPath = fs::absolute(out.Dir() / kBlobName).lexically_normal().string();
  for (const auto& [name, text] : MakeSources(index, totals, blobSize, blobPath)) {
    if (!out.WriteWhole(name, text, error)) {
      return false;
    }
  }
  return out.WriteWhole(kBuildStampHeader, StampHeaderText(ProductStamp(manifest.builtin[0])),
                        error) &&
         out.WriteWhole(kIndexName, IndexText(index), error);
}

// The .dat files of package files the manifest leaves out would no longer match the build.
std::vector<std::string> ObsoleteFiles(const Manifest& manifest) {
  std::vector<std::string> names;
  for (int f = 0; f < kPackageFileCount; ++f) {
    if (!manifest.files[f]) {
      // Must be the same name that PackProduct opens for this index, base name plus ".dat".
      names.push_back(std::string(kPackageFileNames[f]) + ".dat");
    }
  }
  return names;
}

// MANIFEST OUTDIR, optionally followed by --depfile FILE.
bool ParseBuildArguments(const Arguments& args, std::string& depFile) {
  // The option is accepted only after both paths. Three arguments, or --depfile placed first, fail
  // the size test below and lead to the usage text.
  if (args.size() == 4 && args[2] == "--depfile") {
    depFile = args[3];
    return true;
  }
  return args.size() == 2;
}

bool WriteDepFile(const std::string& depFile, const fs::path& manifestPath,
                  const Manifest& manifest, StagedOutput& out, std::string& error) {
  // An empty name means no dependency file was asked for, which counts as success.
  if (depFile.empty()) {
    return true;
  }
  const std::string text = DepFileText(out.Dir() / kIndexName, manifestPath, manifest);
  std::ofstream file(depFile, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, so the single test below catches a failed open, write or flush.
  file.close();
  if (!file) {
    error = "cannot write " + depFile;
    return false;
  }
  return true;
}

}  // namespace

int RunBuild(const Arguments& args) {
  std::string depFile;
  if (AsksForHelp(args) || !ParseBuildArguments(args, depFile)) {
    return Usage(kUsage, AsksForHelp(args));
  }
  const fs::path manifestPath(args[0]);
  Manifest manifest;
  KeySource keys;
  PackedBuiltin builtin;
  PackageIndex index;
  std::string error;
  StagedOutput out{fs::path(args[1])};
  // The order matters: each step uses what the earlier ones filled in, and && leaves the first
  // failure's message in error. The dependency file comes last, so a build that fails earlier does
  // not write a new one.
  const bool ok =
      ReadManifest(manifestPath, manifest, error) && keys.Load(manifest.keyFile, error) &&
      PackProduct(manifest, keys, out, builtin, index, error) &&
      WriteBuiltin(builtin, out, index, error) &&
      WriteSources(manifest, index, static_cast<uint32_t>(builtin.blob.size()), out, error) &&
      out.Commit(ObsoleteFiles(manifest), error) &&
      WriteDepFile(depFile, manifestPath, manifest, out, error);
  if (!ok) {
    return Fail(error);
  }
  if (!manifest.keyFile) {
    // Random keys tie the package files to this build's installer: say so where it is built.
    std::printf(
        "pack_tess: keys drawn at random (no key_file in the manifest): the package files work "
        "only with the installer of this build\n");
  }
  return kExitOk;
}

}  // namespace tess::pack
