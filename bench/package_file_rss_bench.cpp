// Peak memory while a package file is processed: every payload loaded and decoded in turn by
// ProcessPackageFile (no copy or compare pass), in a fresh process so nothing else counts. The
// bound is the largest payload + the largest content + 16 MiB.
//
//   package_file_rss_bench             make the file in a temporary folder, then measure
//   package_file_rss_bench make DIR    write DIR/qvbench_rss.dat and its descriptor table
//   package_file_rss_bench load DIR    process it and print the peak
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "compress/PayloadEncoder.h"
#include "engine/InstallerState.h"
#include "platform/Process.h"

namespace {

constexpr const char* kBaseName = "qvbench_rss";

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

std::vector<uint8_t> Content(size_t textBytes, size_t randomBytes, uint32_t seed) {
  std::vector<uint8_t> content;
  const std::string text = tess::bench::ManualText(textBytes, seed);
  tess::AppendRecord(content, "manual.txt", 1262304000, 21,
                     reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint32_t>(text.size()));
  if (randomBytes > 0) {
    const std::vector<uint8_t> noise = tess::bench::RandomBytes(randomBytes, seed);
    tess::AppendRecord(content, "study\\volume.raw", 1262304000, 21, noise.data(),
                       static_cast<uint32_t>(noise.size()));
  }
  return content;
}

int Make(const std::string& dir) {
  // Shaped like the tutorial file: one large payload of poorly compressible data among others.
  const std::vector<std::vector<uint8_t>> contents = {
      Content(8 << 20, 0, 1), Content(12 << 20, 17 << 20, 2), Content(1 << 20, 4 << 20, 3)};
  std::ofstream data(dir + "/" + kBaseName + ".dat", std::ios::binary);
  std::ofstream table(dir + "/" + kBaseName + ".desc", std::ios::binary);
  uint8_t key[32] = {9, 8, 7};
  uint8_t iv[8] = {6, 5, 4};
  for (const auto& content : contents) {
    std::vector<uint8_t> payload;
    tess::PackageDescriptor d{};
    if (!tess::EncodePayload(content, key, iv, payload, d)) {
      return 1;
    }
    data.write(reinterpret_cast<const char*>(payload.data()), payload.size());
    table.write(reinterpret_cast<const char*>(&d), sizeof d);
    std::printf("payload %.1f MB, content %.1f MB\n", d.payloadSize / 1048576.0,
                d.unpackedSize / 1048576.0);
  }
  return 0;
}

int Load(const std::string& dir) {
  std::vector<tess::PackageDescriptor> table;
  std::ifstream in(dir + "/" + kBaseName + ".desc", std::ios::binary);
  tess::PackageDescriptor d{};
  uint32_t largestPayload = 0;
  uint32_t largestContent = 0;
  while (in.read(reinterpret_cast<char*>(&d), sizeof d)) {
    table.push_back(d);
    largestPayload = std::max(largestPayload, d.payloadSize);
    largestContent = std::max(largestContent, d.unpackedSize);
  }
  const tess::PackageFile file{kBaseName, table.data(), static_cast<uint32_t>(table.size()), 0};
  tess::InstallerState core;
  core.packageFiles.SetPackageDirectory(
      tess::platform::CommandLinePath((dir + "/").c_str()).c_str());
  const double before = PeakMegabytes();
  if (!core.passes.ProcessPackageFile(file, false, false, false, false)) {
    std::printf("processing failed: %s\n", core.failures.FailureText());
    return 1;
  }
  const double peak = PeakMegabytes();
  const double bound = (largestPayload + largestContent) / 1048576.0 + 16;
  std::printf("peak RSS %.1f MB (%.1f MB before processing); bound %.1f MB: %s\n", peak, before,
              bound, peak <= bound ? "within" : "EXCEEDED");
  return peak <= bound ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "make") {
    return Make(argv[2]);
  }
  if (argc == 3 && std::string(argv[1]) == "load") {
    return Load(argv[2]);
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "package_file_rss_bench";
  std::filesystem::create_directories(dir);
  const std::string self = argv[0];
  int rc = std::system((self + " make " + dir.string()).c_str());
  if (rc == 0) {
    rc = std::system((self + " load " + dir.string()).c_str());
  }
  std::filesystem::remove_all(dir);
  return rc == 0 ? 0 : 1;
}
