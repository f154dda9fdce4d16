// Our bzip2 block encoder against libbz2's one-shot compression on the same blocks: the files
// given (or every file under the folders given) are cut where libbz2 closes its blocks, and each
// block is compressed by both on one thread. Prints the time of each, per kind of file and in
// all, as a ratio (ours / libbz2), and checks that every stream is libbz2's byte for byte.
//
//   bzip2_encode_bench PATH...        e.g. build/release/product/sample
#include <bzlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "compress/Bzip2BlockEncoder.h"
#include "compress/Bzip2ParallelCompress.h"
#include "package/Bzip2Blocks.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Totals {
  double ours = 0;
  double libbz2 = 0;
  size_t bytes = 0;
  size_t blocks = 0;
  size_t declined = 0;
  size_t different = 0;
};

void Add(Totals& into, const Totals& from) {
  into.ours += from.ours;
  into.libbz2 += from.libbz2;
  into.bytes += from.bytes;
  into.blocks += from.blocks;
  into.declined += from.declined;
  into.different += from.different;
}

Totals Measure(const Bytes& data) {
  Totals totals;
  totals.bytes = data.size();
  const std::vector<size_t> starts =
      tess::bzip2::BlockStarts(data.data(), data.size(), tess::bzip2::kBestLevel);
  static tess::bzip2::BlockEncoder encoder;
  for (size_t i = 0; i < starts.size(); ++i) {
    const uint8_t* block = data.data() + starts[i];
    const size_t size = (i + 1 < starts.size() ? starts[i + 1] : data.size()) - starts[i];
    Bytes ours, theirs;
    bool taken = false;
    totals.ours +=
        tess::bench::BestSeconds(1, [&] { taken = encoder.EncodeStream(block, size, ours); });
    totals.libbz2 +=
        tess::bench::BestSeconds(1, [&] { tess::Bzip2CompressOneShot(block, size, theirs); });
    ++totals.blocks;
    totals.declined += taken ? 0 : 1;
    totals.different += taken && ours != theirs ? 1 : 0;
  }
  return totals;
}

std::string Kind(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension.empty() ? "(none)" : extension;
}

void Print(const std::string& name, const Totals& t) {
  std::printf("%-12s %9.1f MB %6zu blocks  ours %7.3f s  libbz2 %7.3f s  = %5.2f", name.c_str(),
              t.bytes / 1e6, t.blocks, t.ours, t.libbz2, t.libbz2 > 0 ? t.ours / t.libbz2 : 0.0);
  std::printf("  declined %zu, different %zu\n", t.declined, t.different);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bzip2_encode_bench PATH...\n");
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
        if (entry.is_regular_file()) {
          files.push_back(entry.path());
        }
      }
    } else {
      files.push_back(argv[i]);
    }
  }
  std::map<std::string, Totals> kinds;
  for (const std::filesystem::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Add(kinds[Kind(path)], Measure(data));
  }
  Totals all;
  for (const auto& [kind, totals] : kinds) {
    Print(kind, totals);
    Add(all, totals);
  }
  Print("all", all);
  return all.different == 0 ? 0 : 1;
}
