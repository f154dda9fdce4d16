// The two stages that stand between a large payload's bytes and the decode of its blocks:
// deciphering it (Blowfish-CBC) and searching its bzip2 stream for block magics. Times the
// serial code (one thread, DecryptCbc and FindMagics) and the chunked code on 1, 2 and 15
// threads, interleaved round by round on the same payload so that the shared machine's noise
// falls on all of them alike. Prints per variant the median wall time of each stage and of both,
// the cores busy (process CPU time over wall time) and the ratio to the serial code. Run by hand
// on a Release build:
//
//   decipher_scan_bench [ROUNDS]     default 7; the payload is about 49 MiB
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "compress/PayloadEncoder.h"
#include "package/Blowfish.h"
#include "package/Bzip2Blocks.h"
#include "package/Bzip2MagicScan.h"
#include "package/CbcOnThreads.h"
#include "package/LittleEndian.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A large file's content: mostly bytes bzip2 cannot shrink, with stretches of text.
std::vector<uint8_t> LargeFile() {
  std::vector<uint8_t> content;
  for (uint32_t part = 0; part < 26; ++part) {
    const std::vector<uint8_t> noise = tess::bench::RandomBytes(1900000, part + 1);
    const std::string text = tess::bench::ManualText(500000, part + 100);
    content.insert(content.end(), noise.begin(), noise.end());
    content.insert(content.end(), text.begin(), text.end());
  }
  return content;
}

struct Variant {
  const char* name;
  unsigned threads;  // 0: the serial code
  std::vector<double> decipher, scan, both, busy;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  uint8_t key[32];
  uint8_t iv[8];
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(i * 29 + 3);
  }
  for (int i = 0; i < 8; ++i) {
    iv[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  std::vector<uint8_t> payload;
  tess::PackageDescriptor descriptor{};
  if (!tess::EncodePayload(LargeFile(), key, iv, payload, descriptor)) {
    std::fprintf(stderr, "the payload could not be made\n");
    return 1;
  }
  tess::Blowfish cipher;
  cipher.SetKey(key, sizeof key);
  std::vector<uint8_t> plain = payload;
  cipher.DecryptCbc(plain.data(), plain.size(), iv);
  const uint32_t streamLength = tess::LoadLe32(plain.data() + plain.size() - 4);
  const std::vector<uint64_t> magics =
      tess::bzip2::FindMagics(plain.data(), streamLength, tess::bzip2::kHeaderBits,
                              streamLength * 8ull, tess::bzip2::kBlockMagic);
  std::printf("payload %.1f MiB, stream %.1f MiB, %zu block magics\n",
              static_cast<double>(payload.size()) / (1 << 20),
              static_cast<double>(streamLength) / (1 << 20), magics.size());

  std::vector<Variant> variants = {{"serial", 0, {}, {}, {}, {}},
                                   {"1 thread", 1, {}, {}, {}, {}},
                                   {"2 threads", 2, {}, {}, {}, {}},
                                   {"15 threads", 15, {}, {}, {}, {}}};
  std::vector<uint8_t> work(payload.size());
  // Round 0 warms the pool's threads and the caches and is not counted.
  for (int round = 0; round <= rounds; ++round) {
    for (size_t n = 0; n < variants.size(); ++n) {
      Variant& v = variants[(n + static_cast<size_t>(round)) % variants.size()];
      std::memcpy(work.data(), payload.data(), payload.size());
      const double cpu0 = CpuSeconds();
      const double t0 = Now();
      if (v.threads == 0) {
        cipher.DecryptCbc(work.data(), work.size(), iv);
      } else {
        tess::DecryptCbcOnThreads(cipher, work.data(), work.size(), iv, v.threads);
      }
      const double t1 = Now();
      const std::vector<uint64_t> found =
          v.threads == 0
              ? tess::bzip2::FindMagics(work.data(), streamLength, tess::bzip2::kHeaderBits,
                                        streamLength * 8ull, tess::bzip2::kBlockMagic)
              : tess::bzip2::FindMagicsOnThreads(work.data(), streamLength,
                                                 tess::bzip2::kHeaderBits, streamLength * 8ull,
                                                 tess::bzip2::kBlockMagic, SIZE_MAX, v.threads);
      const double t2 = Now();
      const double cpu = CpuSeconds() - cpu0;
      if (work != plain || found != magics) {
        std::fprintf(stderr, "%s gave other bytes or magics\n", v.name);
        return 1;
      }
      if (round > 0) {
        v.decipher.push_back(t1 - t0);
        v.scan.push_back(t2 - t1);
        v.both.push_back(t2 - t0);
        v.busy.push_back(cpu / (t2 - t0));
      }
    }
  }
  const double serial = Median(variants[0].both);
  std::printf("%-11s %10s %10s %10s %7s %10s\n", "variant", "decipher", "scan", "both", "cores",
              "vs serial");
  for (const Variant& v : variants) {
    std::printf("%-11s %9.3fs %9.3fs %9.3fs %7.2f %9.2fx\n", v.name, Median(v.decipher),
                Median(v.scan), Median(v.both), Median(v.busy), Median(v.both) / serial);
  }
  return 0;
}
