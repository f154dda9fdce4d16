// Throughput of the package store against reference tools on the same data: our MD5 against
// `openssl dgst -md5`, our Blowfish-CBC deciphering against `openssl enc -d -bf-cbc`, and a whole
// payload decode against bzip2's one-call decompressor alone. Prints times and ratios; run by
// hand on a Release build (goals: MD5 and Blowfish at least 0.9x OpenSSL's speed, decoding at
// most 1.15x the time of bzip2 alone).
//
//   package_store_bench [MEGABYTES]     default 256 (MD5 and Blowfish data; decoding uses 1/8)
#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "compress/PayloadEncoder.h"
#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/Blowfish.h"
#include "package/Md5.h"
#include "package/PackageImage.h"

namespace {

using tess::bench::BestSeconds;

constexpr int kRuns = 5;

std::string Hex(const uint8_t* bytes, size_t length) {
  std::string out;
  char pair[3];
  for (size_t i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    out += pair;
  }
  return out;
}

// Time of a shell command, best of kRuns; a failing command is reported and counts as no time.
double CommandSeconds(const std::string& command) {
  bool failed = false;
  const double seconds = BestSeconds(kRuns, [&] { failed |= std::system(command.c_str()) != 0; });
  if (failed) {
    std::printf("  command failed: %s\n", command.c_str());
    return 0;
  }
  return seconds;
}

void Report(const char* what, double ours, const char* reference, double theirs, double mb) {
  std::printf("%-28s ours %7.3f s (%7.1f MB/s)   %-22s %7.3f s (%7.1f MB/s)\n", what, ours,
              mb / ours, reference, theirs, theirs > 0 ? mb / theirs : 0.0);
}

void BenchMd5(const std::vector<uint8_t>& data, const std::string& file) {
  uint8_t digest[16];
  const double ours =
      BestSeconds(kRuns, [&] { tess::Md5::Digest(data.data(), data.size(), digest); });
  const double theirs = CommandSeconds("openssl dgst -md5 " + file + " > /dev/null");
  const double mb = data.size() / 1e6;
  Report("MD5", ours, "openssl dgst -md5", theirs, mb);
  std::printf("  speed ratio ours/openssl: %.2f (goal >= 0.90)\n", theirs / ours);
}

void BenchBlowfish(std::vector<uint8_t>& data, const std::string& file) {
  uint8_t key[32];
  uint8_t iv[8];
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(i * 11 + 5);
  }
  for (int i = 0; i < 8; ++i) {
    iv[i] = static_cast<uint8_t>(i * 3);
  }
  tess::Blowfish cipher;
  cipher.SetKey(key, sizeof key);
  const double ours = BestSeconds(kRuns, [&] { cipher.DecryptCbc(data.data(), data.size(), iv); });
  const double theirs = CommandSeconds(
      "openssl enc -d -bf-cbc -provider legacy -provider default -K " + Hex(key, 16) + " -iv " +
      Hex(iv, 8) + " -nopad -in " + file + " -out /dev/null");
  const double mb = data.size() / 1e6;
  Report("Blowfish-CBC decipher", ours, "openssl enc -d -bf-cbc", theirs, mb);
  std::printf("  speed ratio ours/openssl: %.2f (goal >= 0.90)\n", theirs / ours);
}

// A content of text records, every `noiseEvery`-th record random bytes instead (0: none),
// encoded as the product's payloads are; decoded whole (copy, digest, decipher, decompress,
// validate) against decompressing the same bzip2 stream alone. Less compressible data puts more
// deciphering behind each byte of output, so the noisy run is the harder one.
void BenchDecode(size_t contentBytes, int noiseEvery) {
  std::vector<uint8_t> content;
  for (int i = 0; content.size() < contentBytes; ++i) {
    std::string text = tess::bench::ManualText(200000, static_cast<uint32_t>(i));
    if (noiseEvery > 0 && i % noiseEvery == noiseEvery - 1) {
      const std::vector<uint8_t> noise = tess::bench::RandomBytes(text.size(), i);
      text.assign(noise.begin(), noise.end());
    }
    const std::string name = "doc\\chapter" + std::to_string(i) + ".txt";
    tess::AppendRecord(content, name.c_str(), 1262304000, 15,
                       reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<uint32_t>(text.size()));
  }
  uint8_t key[32] = {1, 2, 3};
  uint8_t iv[8] = {4, 5, 6};
  std::vector<uint8_t> payload;
  tess::PackageDescriptor descriptor{};
  if (!tess::EncodePayload(content, key, iv, payload, descriptor)) {
    std::printf("encoding failed\n");
    return;
  }
  std::vector<uint8_t> stream(content.size() + content.size() / 100 + 600);
  unsigned int streamLength = static_cast<unsigned int>(stream.size());
  BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(stream.data()), &streamLength,
                           reinterpret_cast<char*>(content.data()),
                           static_cast<unsigned int>(content.size()), 9, 0, 0);

  tess::ProductStore store{};
  store.payloads = payload.data();
  store.payloadsSize = static_cast<uint32_t>(payload.size());
  tess::FailureLog failures;
  tess::TracingPassHooks hooks;
  tess::PackageImage image(failures, hooks);
  image.UseProductStore(&store);
  bool ok = true;
  const auto decode = [&] { ok &= image.LoadPackage(&descriptor); };
  // The reference gets a fresh output block each run, as any user of the one-call decompressor
  // must; reusing one already paged in would leave out the cost of its page faults.
  const auto decompress = [&] {
    std::unique_ptr<uint8_t[]> out(new uint8_t[content.size()]);
    unsigned int produced = static_cast<unsigned int>(content.size());
    BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.get()), &produced,
                               reinterpret_cast<char*>(stream.data()), streamLength, 0, 0);
  };
  // Alternating the two keeps a change of machine load from favouring either.
  double ours = 1e30;
  double alone = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    ours = std::min(ours, BestSeconds(1, decode));
    alone = std::min(alone, BestSeconds(1, decompress));
  }
  if (!ok) {
    std::printf("decoding failed: %s\n", failures.FailureText());
    return;
  }
  std::printf("Decoding %.1f MB of text (%.1f:1, payload %.1f MB)\n", content.size() / 1e6,
              static_cast<double>(content.size()) / payload.size(), payload.size() / 1e6);
  Report("LoadPackage (whole decode)", ours, "BZ2_bzBuffToBuffDecomp", alone, content.size() / 1e6);
  std::printf("  time ratio ours/bzip2 alone: %.3f (goal <= 1.15)\n", ours / alone);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  std::vector<uint8_t> data = tess::bench::RandomBytes(megabytes << 20, 1);
  const std::string file = "/tmp/package_store_bench.bin";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  }
  BenchMd5(data, file);
  BenchBlowfish(data, file);
  std::remove(file.c_str());
  BenchDecode((megabytes << 20) / 8, 0);
  BenchDecode((megabytes << 20) / 8, 5);
  return 0;
}
