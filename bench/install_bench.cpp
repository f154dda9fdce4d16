// Installing and verifying a realistic package against the same files as a tar archive
// compressed with bzip2 -9: install vs `tar -xjf`, verify vs `bzip2 -dc` of the archive followed
// by `cmp` of every installed file with its original. Run by hand on a Release build; prints the
// times and the ratios (ours / reference; the goal is 1.2 or less for both).
//
//   install_bench [FILES [MEGABYTES]]     defaults: 300 files, 40 MB
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "compress/PayloadEncoder.h"
#include "engine/InstallerState.h"
#include "platform/HostSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRepeats = 5;  // best of five, so a busy moment of the machine does not decide
constexpr uint32_t kFileTime = 1262304000;

// Prose-like text: words from a fixed vocabulary, numbers, punctuation, line breaks; compresses
// with bzip2 about as well as documentation and configuration files do.
std::string MakeText(std::mt19937& random, size_t size, const std::vector<std::string>& words) {
  std::string text;
  text.reserve(size + 64);
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> kind(0, 99);
  while (text.size() < size) {
    const int k = kind(random);
    if (k < 3) {
      text += "\r\n";
    } else if (k < 8) {
      text += std::to_string(random() % 100000);
      text += ' ';
    } else {
      text += words[word(random)];
      text += k < 15 ? ", " : " ";
    }
  }
  text.resize(size);
  return text;
}

std::vector<std::string> MakeVocabulary(std::mt19937& random) {
  static const char* const kSyllables[] = {"ta",  "ne",  "ro",  "vi",  "lu",  "sca", "ner",  "pro",
                                           "be",  "di",  "com", "ul",  "tra", "so",  "und",  "im",
                                           "age", "vol", "ume", "ren", "der", "set", "ting", "s"};
  std::vector<std::string> words;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    const int syllables = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < syllables; ++s) {
      word += kSyllables[random() % std::size(kSyllables)];
    }
    words.push_back(word);
  }
  return words;
}

struct Tree {
  std::vector<uint8_t> content;  // package records
  uint64_t bytes = 0;
  int files = 0;
};

// Writes the source tree (for tar) and builds the package records of the same files.
Tree MakeTree(const fs::path& source, int files, uint64_t totalBytes) {
  std::mt19937 random(20231114);
  const std::vector<std::string> words = MakeVocabulary(random);
  Tree tree;
  const uint64_t mean = totalBytes / static_cast<uint64_t>(files);
  std::uniform_int_distribution<uint64_t> size(mean / 8, mean * 2 - mean / 8);
  for (int i = 0; i < files; ++i) {
    const std::string folder = "part" + std::to_string(i % 12);
    const std::string file = "file" + std::to_string(i) + ".txt";
    const std::string text = MakeText(random, static_cast<size_t>(size(random)), words);
    fs::create_directories(source / folder);
    std::ofstream(source / folder / file, std::ios::binary) << text;
    const std::string name = folder + "\\" + file;
    tess::AppendRecord(tree.content, name.c_str(), kFileTime, 1,
                       reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<uint32_t>(text.size()));
    tree.bytes += text.size();
    ++tree.files;
  }
  return tree;
}

double Seconds(const std::function<bool()>& run, const std::function<void()>& reset) {
  double best = 1e30;
  for (int i = 0; i < kRepeats; ++i) {
    reset();
    const auto start = std::chrono::steady_clock::now();
    if (!run()) {
      std::fprintf(stderr, "install_bench: a measured step failed\n");
      std::exit(1);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

bool Shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::string Quote(const fs::path& path) {
  return "'" + path.string() + "'";
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 300;
  const uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 40;
  const fs::path root =
      fs::temp_directory_path() / ("tess-bench-" + std::to_string(std::random_device()()));
  const fs::path source = root / "source";
  const fs::path drive = root / "drive_c";
  const fs::path archive = root / "product.tar.bz2";
  fs::create_directories(drive);

  const Tree tree = MakeTree(source, files, megabytes << 20);
  const uint8_t key[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  const uint8_t iv[8] = {9, 8, 7, 6, 5, 4, 3, 2};
  std::vector<uint8_t> payload;
  tess::PackageDescriptor descriptor{};
  if (!tess::EncodePayload(tree.content, key, iv, payload, descriptor)) {
    std::fprintf(stderr, "install_bench: the package cannot be encoded\n");
    return 1;
  }
  tess::ProductStore store{};
  store.payloads = payload.data();
  store.payloadsSize = static_cast<uint32_t>(payload.size());
  if (!Shell("tar -cf - -C " + Quote(source) + " . | bzip2 -9 > " + Quote(archive))) {
    return 1;
  }

  setenv("TESS_DRIVE_C", drive.c_str(), 1);
  tess::platform::ReloadHostSettings();
  const fs::path installed = drive / "inst";
  const fs::path extracted = root / "extracted";
  tess::InstallerState core;
  core.image.UseProductStore(&store);
  std::freopen("/dev/null", "w", stdout);  // the base progress hook traces every file

  const double install = Seconds(
      [&] {
        return core.destinations.SetDestination(1, "c:\\inst", tess::CreateMissing) &&
               core.passes.InstallPackage(&descriptor, false);
      },
      [&] { fs::remove_all(installed); });
  // Decoding alone (digest, Blowfish, bzip2) against bzip2 -dc: what the disk work adds on top.
  const double decode = Seconds([&] { return core.image.LoadPackage(&descriptor); }, [] {});
  const double bunzip =
      Seconds([&] { return Shell("bzip2 -dc " + Quote(archive) + " > /dev/null"); }, [] {});
  const double untar =
      Seconds([&] { return Shell("tar -xjf " + Quote(archive) + " -C " + Quote(extracted)); },
              [&] {
                fs::remove_all(extracted);
                fs::create_directories(extracted);
              });
  const double verify =
      Seconds([&] { return core.passes.VerifyPackage(&descriptor, true); }, [] {});
  const std::string compare =
      "cd " + Quote(source) + " && find . -type f -exec cmp {} " + Quote(installed) + "/{} \\;";
  const double reference = Seconds(
      [&] { return Shell("bzip2 -dc " + Quote(archive) + " > /dev/null && " + compare); }, [] {});
  const double cmpAlone = Seconds([&] { return Shell(compare); }, [] {});

  std::fprintf(stderr, "files %d, %.1f MB, package %.1f MB, archive %.1f MB\n", tree.files,
               tree.bytes / 1048576.0, payload.size() / 1048576.0,
               fs::file_size(archive) / 1048576.0);
  std::fprintf(stderr, "install %.3f s   tar -xjf %.3f s          ratio %.2f\n", install, untar,
               install / untar);
  std::fprintf(stderr, "verify  %.3f s   bzip2 -dc + cmp %.3f s   ratio %.2f (cmp alone %.3f s)\n",
               verify, reference, verify / reference, cmpAlone);
  std::fprintf(stderr, "decode  %.3f s   bzip2 -dc %.3f s         ratio %.2f\n", decode, bunzip,
               decode / bunzip);
  fs::remove_all(root);
  return 0;
}
