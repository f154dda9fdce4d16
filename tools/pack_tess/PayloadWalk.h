// Decodes the payloads that packages.json lists with the program's own decoder, so that list,
// verify and extract see exactly what the installer would see, failure texts included.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PackageIndex.h"
#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/PackageImage.h"

namespace tess::pack {

struct PayloadRef {
  std::string package;  // "0".."15", or the package file's base name
  std::string label;    // for messages: "package 3", "qvdoc_tess_eng payload 2"
  std::string file;     // builtin_payloads.bin or BASE.dat
  uint32_t offset = 0;
  PackageDescriptor descriptor{};
};

// Every payload of the index: the 16 built-in packages, then each package file's in order.
std::vector<PayloadRef> ListPayloads(const PackageIndex& index);

// The program's package image with the failure texts its loads record; one per payload.
struct DecodedPayload {
  FailureLog failures;
  TracingPassHooks hooks;
  PackageImage image{failures, hooks};
};

// Reads the payload from OUTDIR and decodes it into `decoded` (a fresh one per payload). False
// with the program's failure text in decoded.failures.FailureText().
bool DecodePayload(const std::filesystem::path& outDir, const PayloadRef& payload,
                   DecodedPayload& decoded);

struct EntryView {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  const char* name = "";
  uint32_t time = 0;
  uint8_t slot = 0;
};

// Calls `visit` for each entry of the decoded package, in order; stops when it answers false.
bool ForEachEntry(PackageImage& image, const std::function<bool(const EntryView&)>& visit);

std::string Where(const PayloadRef& payload);  // "package 3 (builtin_payloads.bin offset 128)"

}  // namespace tess::pack
