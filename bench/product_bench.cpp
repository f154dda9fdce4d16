// Install or Verify of a packed product through the installer's own engine, the way the Install
// and Verify actions drive it: packages 0-12 decoded ahead and copied (or compared) in order,
// then the English documentation and the tutorial package files. Reads what `pack_tess build`
// wrote (packages.json, builtin_payloads.bin, the .dat files); prints the seconds and the peak
// resident memory, then the seconds from start-up to the main menu (the build stamp). Install
// checks every payload's digest first, as the program does. Run by hand on a Release build, usually
// through pipeline_bench.py:
//
//   product_bench install|verify PACKED_DIR DRIVE_C
//
// The workers follow TESS_THREADS as in the program.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/InstallerCore.h"
#include "package/PayloadCheck.h"
#include "platform/File.h"
#include "platform/HostSettings.h"
#include "platform/Process.h"
#include "procedures/ProductLayout.h"

namespace {

using Json = nlohmann::json;

bool FromHex(const std::string& hex, uint8_t* out, size_t length) {
  if (hex.size() != 2 * length) {
    return false;
  }
  for (size_t i = 0; i < length; ++i) {
    out[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  return true;
}

tess::PackageDescriptor Descriptor(const Json& item, uint32_t payload) {
  tess::PackageDescriptor d{};
  d.payload = payload;
  d.payloadSize = item.at("payloadSize").get<uint32_t>();
  d.unpackedSize = item.at("unpackedSize").get<uint32_t>();
  FromHex(item.at("digest").get<std::string>(), d.digest, sizeof d.digest);
  FromHex(item.at("key").get<std::string>(), d.key, sizeof d.key);
  FromHex(item.at("iv").get<std::string>(), d.iv, sizeof d.iv);
  return d;
}

const char* const kFileNames[] = {"qvdoc_tess_eng", "qvdoc_tess_spa", "qvdemodb_tess",
                                  "qvtutor_tess"};

struct Product {
  std::vector<uint8_t> blob;
  std::vector<tess::PackageDescriptor> builtin;
  std::vector<tess::PackageDescriptor> files[4];
  tess::ProductStore store{};
};

bool LoadProduct(const std::string& packed, Product& product) {
  std::ifstream json(packed + "/packages.json");
  std::ifstream blob(packed + "/builtin_payloads.bin", std::ios::binary);
  if (!json || !blob) {
    return false;
  }
  const Json index = Json::parse(json);
  product.blob.assign(std::istreambuf_iterator<char>(blob), {});
  for (const Json& item : index.at("builtin")) {
    product.builtin.push_back(Descriptor(item, item.at("offset").get<uint32_t>()));
  }
  for (int f = 0; f < 4; ++f) {
    if (index.at("files").contains(kFileNames[f])) {
      for (const Json& item : index.at("files").at(kFileNames[f])) {
        product.files[f].push_back(Descriptor(item, 0));
      }
    }
  }
  product.store.payloads = product.blob.data();
  product.store.payloadsSize = static_cast<uint32_t>(product.blob.size());
  for (size_t n = 0; n < product.builtin.size() && n < 16; ++n) {
    product.store.builtin[n] = &product.builtin[n];
  }
  for (int f = 0; f < 4; ++f) {
    uint32_t total = 0;
    for (const tess::PackageDescriptor& d : product.files[f]) {
      total += d.unpackedSize;
    }
    product.store.files[f] = {kFileNames[f], product.files[f].data(),
                              static_cast<uint32_t>(product.files[f].size()), total};
  }
  return true;
}

// The progress hook without the trace line: the program's screen hook is as cheap.
class QuietCore : public tess::InstallerCore {
 public:
  bool OnProgress(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
    return true;
  }
  bool OnCompareError() override { return true; }
};

bool Run(bool install, QuietCore& core, const Product& product, const std::string& packed) {
  core.SetPackageDirectory((tess::platform::CommandLinePath(packed.c_str()) + "\\").c_str());
  if (!tess::PrepareProductDirectories(core, tess::kProductRoot,
                                       install ? tess::CreateMissing : tess::VerifyOnly)) {
    std::fprintf(stderr, "product_bench: %s\n", core.FailureText());
    return false;
  }
  // The product packages, then (for Install) packages 13 and 14 standing for the presets.
  std::vector<tess::InstallerCore::DecodeAheadStep> plan;
  for (int n = 0; n < (install ? 15 : 13); ++n) {
    plan.push_back({product.store.builtin[n], nullptr});
  }
  core.DecodeAheadOf(plan, 1);
  // As Install does before it writes: every payload's digest. The package files' streams are
  // kept for the apply (Install: the digest pass's; Verify: opened with the plan) and their
  // payloads decoded ahead after the product packages.
  bool ok = true;
  for (int n = 0; install && n <= 14 && ok; ++n) {
    ok = tess::CheckBuiltinPayload(&product.store, product.store.builtin[n]).Passed();
  }
  auto filesAt = plan.begin() + 13;
  for (int f : {0, 3}) {
    if (ok && !product.files[f].empty()) {
      std::unique_ptr<tess::platform::File> file = core.OpenPackageFile(kFileNames[f]);
      ok = file &&
           (!install || tess::CheckPackageFilePayloads(*file, product.store.files[f]).Passed());
      core.KeepPackageFile(kFileNames[f], std::move(file));
      filesAt = plan.insert(filesAt, {nullptr, &product.store.files[f]}) + 1;
    }
  }
  core.DecodeAheadOf(plan, 1);
  for (int n = 0; n <= 12 && ok; ++n) {
    ok = install ? core.InstallPackage(product.store.builtin[n], false)
                 : core.VerifyPackage(product.store.builtin[n], true);
  }
  for (int f : {0, 3}) {
    if (ok && !product.files[f].empty()) {
      ok = install ? core.ProcessPackageFile(product.store.files[f], true, false, false, false)
                   : core.VerifyPackageFile(product.store.files[f], true);
    }
  }
  if (!ok || core.HasFailure()) {
    std::fprintf(stderr, "product_bench: %s\n", core.FailureText());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: product_bench install|verify PACKED_DIR DRIVE_C\n");
    return 2;
  }
  const bool install = std::string(argv[1]) == "install";
  setenv("TESS_DRIVE_C", argv[3], 1);
  tess::platform::ReloadHostSettings();
  Product product;
  if (!LoadProduct(argv[2], product)) {
    std::fprintf(stderr, "product_bench: cannot read %s\n", argv[2]);
    return 1;
  }
  QuietCore core;
  core.UseProductStore(&product.store);
  // Start-up: packages 0-12 decoded ahead while the language is chosen, package 0 kept; the
  // build stamp's load is the wait for the operator, not part of the action.
  const auto startup = std::chrono::steady_clock::now();
  core.DecodeAheadOf(product.store.builtin, 13, 1);
  core.LoadPackage(product.store.builtin[0]);
  const std::chrono::duration<double> menu = std::chrono::steady_clock::now() - startup;
  const auto start = std::chrono::steady_clock::now();
  if (!Run(install, core, product, argv[2])) {
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The blob stands for the payloads mapped with the program: it is left out of the peak.
  const double rss =
      (static_cast<double>(usage.ru_maxrss) * 1024 - static_cast<double>(product.blob.size())) /
      1048576.0;
  std::printf("%.3f %.1f %.3f\n", took.count(), rss, menu.count());
  return 0;
}
