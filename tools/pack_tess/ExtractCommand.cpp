/*
 * Unpacks the packages of a build folder into ordinary files. RunExtract reads the index, decodes
 * the payloads one after another and passes their entries to WriteEntry, which rebuilds the path
 * and restores the time. A payload that cannot be decoded or an entry that cannot be written is
 * reported and counted, and later payloads are still tried; one such failure is enough for exit
 * code 1.
 */
#include <chrono>
#include <fstream>
#include <system_error>

#include "Commands.h"
#include "EntryName.h"
#include "PackageNames.h"
#include "PayloadWalk.h"

namespace tess::pack {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: pack_tess extract OUTDIR DEST [PACKAGE]\n"
    "Writes the entries of every package in OUTDIR, or of PACKAGE only (0..15 or a package\n"
    "file's base name), into DEST/<slot>/<name>, with the entries' modification times.\n";

// Compares text, not numbers, so "7" is known but "07" is not.
bool KnownPackage(const std::string& package) {
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    if (package == std::to_string(n)) {
      return true;
    }
  }
  return PackageFileIndex(package) >= 0;
}

// The name was checked to be relative without "." or ".." parts, so the path stays in DEST.
bool WriteEntry(const fs::path& dest, const EntryView& entry, std::string& error) {
  std::string problem;
  if (!CheckEntryName(entry.name, problem)) {
    error = std::string("entry \"") + entry.name + "\" " + problem;
    return false;
  }
  fs::path path = dest / std::to_string(entry.slot);
  std::string name = entry.name;
  // Package names use backslashes, which are not separators on every host, so the path is built
  // part by part. For a\b.txt the first round appends "a" and the second finds no further
  // backslash, appends "b.txt" and ends the loop.
  for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
    end = name.find('\\', start);
    path /= name.substr(start, end == std::string::npos ? end : end - start);
  }
  std::error_code ec;
  // The result is not tested here: without the folder the stream below fails to open, and that is
  // reported.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(entry.bytes), entry.size);
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  // The time is set after the file is closed, because a later write would replace it with the
  // current time.
  const auto stamp = std::chrono::sys_seconds(std::chrono::seconds(entry.time));
  fs::last_write_time(path, std::chrono::file_clock::from_sys(stamp), ec);
  if (ec) {
    error = "cannot set the time of " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int RunExtract(const Arguments& args) {
  if (AsksForHelp(args) || args.size() < 2 || args.size() > 3) {
    return Usage(kUsage, AsksForHelp(args));
  }
  const fs::path outDir(args[0]);
  const fs::path dest(args[1]);
  const std::string only = args.size() == 3 ? args[2] : "";
  // A name that can never be a package counts as wrong usage, exit code 2; a known one that this
  // build lacks gives exit code 1 further down.
  if (!only.empty() && !KnownPackage(only)) {
    Fail("unknown package \"" + only + "\" (0..15 or a package file's base name)");
    return kExitUsage;
  }
  PackageIndex index;
  std::string error;
  if (!ReadIndex(outDir / kIndexName, index, error)) {
    return Fail(error);
  }
  int failures = 0;
  bool found = only.empty();
  for (const auto& payload : ListPayloads(index)) {
    if (!only.empty() && payload.package != only) {
      continue;
    }
    // Set before decoding, so a damaged package is reported as such and not also as missing from
    // the build.
    found = true;
    DecodedPayload core;
    if (!DecodePayload(outDir, payload, core)) {
      Fail(Where(payload) + ": " + core.failures.FailureText());
      ++failures;
      continue;
    }
    ForEachEntry(core.image, [&](const EntryView& entry) {
      if (!WriteEntry(dest, entry, error)) {
        Fail(Where(payload) + ": " + error);
        ++failures;
      }
      return true;
    });
  }
  if (!found) {
    return Fail("package " + only + " is not part of this build");
  }
  return failures == 0 ? kExitOk : kExitFailure;
}

}  // namespace tess::pack
