// Install or Verify of a packed product through the installer's own engine, the way the Install
// and Verify actions drive it: packages 0-12 decoded ahead and copied (or compared) in order,
// then the English documentation and the tutorial package files. Reads what `pack_tess build`
// wrote (packages.json, builtin_payloads.bin, the .dat files). Install checks every payload's
// digest first, as the program does. Run by hand on a Release build, usually through
// pipeline_bench.py:
//
//   product_bench install|verify PACKED_DIR DRIVE_C
//
// Prints one line: the seconds of the action; its peak heap in MiB; the seconds from start-up to
// the main menu (the build stamp); the peak resident memory in MiB; the built-in payloads in MiB;
// and, in MiB, the bound one worker must keep to: the largest payload, the largest content and
// 16 MiB. The built-in payloads are mapped from their file, as the program carries them mapped
// with its image, so they count as file pages, never as heap: the peak heap is the most
// anonymous memory (resident, not backed by a file) that the process held, sampled every
// millisecond. Standard error gets the longest wait between two window services (the hooks the
// screen drains its keyboard from) in the digest pass and in the copy or compare.
//
// The workers follow TESS_THREADS as in the program.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/InstallerState.h"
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

// The built-in payloads, mapped read-only from their file.
class MappedBlob {
 public:
  MappedBlob() = default;
  ~MappedBlob() {
    if (bytes_ != nullptr) {
      munmap(bytes_, size_);
    }
  }
  MappedBlob(const MappedBlob&) = delete;
  MappedBlob& operator=(const MappedBlob&) = delete;

  bool Map(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size <= 0) {
      close(fd);
      return false;
    }
    size_ = static_cast<size_t>(status.st_size);
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) {
      return false;
    }
    bytes_ = mapped;
    return true;
  }
  const uint8_t* data() const { return static_cast<const uint8_t*>(bytes_); }
  size_t size() const { return size_; }

 private:
  void* bytes_ = nullptr;
  size_t size_ = 0;
};

// The most anonymous resident memory seen while it runs: /proc/self/statm's resident pages
// less those backed by a file, read every millisecond on a thread of its own.
class PeakHeapSampler {
 public:
  PeakHeapSampler() : fd_(open("/proc/self/statm", O_RDONLY | O_CLOEXEC)) {
    Sample();
    thread_ = std::thread([this] {
      while (!stop_.load(std::memory_order_relaxed)) {
        Sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~PeakHeapSampler() { Stop(); }
  PeakHeapSampler(const PeakHeapSampler&) = delete;
  PeakHeapSampler& operator=(const PeakHeapSampler&) = delete;

  // Stops sampling and answers the peak in bytes.
  uint64_t Stop() {
    if (thread_.joinable()) {
      stop_.store(true, std::memory_order_relaxed);
      thread_.join();
      Sample();
      close(fd_);
    }
    return peakPages_ * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  }

 private:
  void Sample() {
    char text[128];
    const ssize_t length = pread(fd_, text, sizeof text - 1, 0);
    if (length <= 0) {
      return;
    }
    text[length] = '\0';
    unsigned long long size = 0, resident = 0, shared = 0;
    if (std::sscanf(text, "%llu %llu %llu", &size, &resident, &shared) == 3 && resident >= shared) {
      peakPages_ = std::max<uint64_t>(peakPages_, resident - shared);
    }
  }

  int fd_;
  uint64_t peakPages_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Product {
  MappedBlob blob;
  std::vector<tess::PackageDescriptor> builtin;
  std::vector<tess::PackageDescriptor> files[4];
  tess::ProductStore store{};
};

bool LoadProduct(const std::string& packed, Product& product) {
  std::ifstream json(packed + "/packages.json");
  if (!json) {
    return false;
  }
  const Json index = Json::parse(json);
  if (!product.blob.Map(packed + "/builtin_payloads.bin")) {
    return false;
  }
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

// The progress hook without the trace line: the program's screen hook is as cheap. Both hooks
// the screen keeps its window alive from are timed: the longest wait between two of them, in the
// digest pass (OnLongWork) and in the copy or compare (OnProgress).
class QuietCore : public tess::TracingPassHooks {
 public:
  QuietCore() : state(*this) {}

  bool OnProgress(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
    Serviced(longestApply);
    return true;
  }
  void OnLongWork() override { Serviced(longestDigest); }
  bool OnCompareError() override { return true; }

  // The waits start again from now, for the next phase.
  void StartPhase() { last_ = std::chrono::steady_clock::now(); }

  std::chrono::duration<double> longestDigest{0};
  std::chrono::duration<double> longestApply{0};
  tess::InstallerState state;

 private:
  void Serviced(std::chrono::duration<double>& longest) {
    const auto now = std::chrono::steady_clock::now();
    longest = std::max<std::chrono::duration<double>>(longest, now - last_);
    last_ = now;
  }
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

void CallLongWork(void* core) {
  static_cast<QuietCore*>(core)->OnLongWork();
}

bool Run(bool install, QuietCore& core, const Product& product, const std::string& packed) {
  tess::InstallerState& state = core.state;
  state.packageFiles.SetPackageDirectory(
      (tess::platform::CommandLinePath(packed.c_str()) + "\\").c_str());
  if (!tess::PrepareProductDirectories(state.failures, state.destinations, tess::kProductRoot,
                                       install ? tess::CreateMissing : tess::VerifyOnly)) {
    std::fprintf(stderr, "product_bench: %s\n", state.failures.FailureText());
    return false;
  }
  // The product packages, then (for Install) packages 13 and 14 standing for the presets.
  std::vector<tess::PackageImage::DecodeAheadStep> plan;
  for (int n = 0; n < (install ? 15 : 13); ++n) {
    plan.push_back({product.store.builtin[n], nullptr, nullptr});
  }
  state.image.DecodeAheadOf(plan, 1);
  // As Install does before it writes: every payload's digest. The package files' streams are
  // kept for the apply (Install: the digest pass's; Verify: opened with the plan) and their
  // payloads decoded ahead after the product packages.
  bool ok = true;
  core.StartPhase();
  for (int n = 0; install && n <= 14 && ok; ++n) {
    ok = tess::CheckBuiltinPayload(&product.store, product.store.builtin[n]).Passed();
    core.OnLongWork();
  }
  std::unique_ptr<tess::platform::File> streams[tess::kPackageFileCount];
  auto filesAt = plan.begin() + 13;
  for (int f : {0, 3}) {
    if (ok && !product.files[f].empty()) {
      streams[f] = state.packageFiles.OpenPackageFile(kFileNames[f]);
      ok = streams[f] &&
           (!install || tess::CheckPackageFilePayloads(*streams[f], product.store.files[f], nullptr,
                                                       &core, 1, &CallLongWork)
                            .Passed());
      filesAt = plan.insert(filesAt, {nullptr, &product.store.files[f], streams[f].get()}) + 1;
    }
  }
  state.image.DecodeAheadOf(plan, 1);
  core.StartPhase();
  for (int n = 0; n <= 12 && ok; ++n) {
    ok = install ? state.passes.InstallPackage(product.store.builtin[n], false)
                 : state.passes.VerifyPackage(product.store.builtin[n], true);
  }
  for (int f : {0, 3}) {
    if (ok && !product.files[f].empty()) {
      ok = state.passes.ProcessPackageFile(product.store.files[f], std::move(streams[f]), install,
                                           false, !install, true);
    }
  }
  // What was not used is closed once no worker reads it.
  for (std::unique_ptr<tess::platform::File>& stream : streams) {
    state.image.ForgetStream(stream.get());
  }
  if (!ok || state.failures.HasFailure()) {
    std::fprintf(stderr, "product_bench: %s\n", state.failures.FailureText());
    return false;
  }
  return true;
}

// What one worker must keep to: the largest payload and the largest content the action decodes,
// and 16 MiB.
double OneWorkerBound(const Product& product, bool install) {
  uint32_t payload = 0;
  uint32_t content = 0;
  auto take = [&](const tess::PackageDescriptor& d) {
    payload = std::max(payload, d.payloadSize);
    content = std::max(content, d.unpackedSize);
  };
  for (int n = 0; n <= (install ? 14 : 12) && product.store.builtin[n] != nullptr; ++n) {
    take(*product.store.builtin[n]);
  }
  for (int f : {0, 3}) {
    std::for_each(product.files[f].begin(), product.files[f].end(), take);
  }
  return static_cast<double>(payload) + content + (16u << 20);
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
  PeakHeapSampler heap;
  QuietCore core;
  core.state.image.UseProductStore(&product.store);
  // Start-up: packages 0-12 decoded ahead while the language is chosen, package 0 kept; the
  // build stamp's load is the wait for the operator, not part of the action.
  const auto startup = std::chrono::steady_clock::now();
  core.state.image.DecodeAheadOf(product.store.builtin, 13, 1);
  core.state.image.LoadPackage(product.store.builtin[0]);
  const std::chrono::duration<double> menu = std::chrono::steady_clock::now() - startup;
  const auto start = std::chrono::steady_clock::now();
  if (!Run(install, core, product, argv[2])) {
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const uint64_t peakHeap = heap.Stop();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  constexpr double kMiB = 1048576.0;
  std::printf("%.3f %.1f %.3f %.1f %.1f %.1f\n", took.count(), peakHeap / kMiB, menu.count(),
              static_cast<double>(usage.ru_maxrss) * 1024 / kMiB, product.blob.size() / kMiB,
              OneWorkerBound(product, install) / kMiB);
  std::fprintf(stderr,
               "product_bench: longest wait between window services: digest pass %.1f ms, "
               "%s %.1f ms\n",
               core.longestDigest.count() * 1000, install ? "copy" : "compare",
               core.longestApply.count() * 1000);
  return 0;
}
