// The serial kernels of a payload's decode on one thread, in MB/s (Google Benchmark's
// bytes_per_second): MD5, Blowfish-CBC both ways, and the block-magic search over coded bytes
// (random bytes stand in for a bzip2 stream: coded data is close to random) and over bytes that
// hold the magic's own bytes often (the search's slow path). Each runs on 8 MiB, so the data
// stays out of the caches as a payload's does. Run by hand on a Release build:
//
//   kernels_bench [--benchmark_repetitions=5 --benchmark_report_aggregates_only=true]
//
// To compare two builds, run both binaries in turn on the same machine (see bench/README.md).
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "package/Blowfish.h"
#include "package/Bzip2Blocks.h"
#include "package/Bzip2MagicScan.h"
#include "package/Md5.h"

namespace {

constexpr size_t kBytes = 8 << 20;

const std::vector<uint8_t>& Random() {
  static const std::vector<uint8_t> bytes = tess::bench::RandomBytes(kBytes, 7);
  return bytes;
}

tess::Blowfish Keyed() {
  uint8_t key[tess::Blowfish::kKeyLength];
  for (size_t i = 0; i < sizeof key; ++i) {
    key[i] = static_cast<uint8_t>(i * 29 + 3);
  }
  tess::Blowfish cipher;
  cipher.SetKey(key, sizeof key);
  return cipher;
}

void Md5(benchmark::State& state) {
  const std::vector<uint8_t>& data = Random();
  uint8_t digest[16];
  for (auto _ : state) {
    tess::Md5::Digest(data.data(), data.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BlowfishCbc(benchmark::State& state, bool decrypt) {
  const tess::Blowfish cipher = Keyed();
  const uint8_t iv[8] = {1, 8, 15, 22, 29, 36, 43, 50};
  std::vector<uint8_t> work = Random();
  for (auto _ : state) {
    // In place, again and again: each round works on the last one's output, which costs
    // nothing to set up and is as random as the first.
    if (decrypt) {
      cipher.DecryptCbc(work.data(), work.size(), iv);
    } else {
      cipher.EncryptCbc(work.data(), work.size(), iv);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * work.size()));
}

void BlowfishDecryptCbc(benchmark::State& state) {
  BlowfishCbc(state, true);
}
void BlowfishEncryptCbc(benchmark::State& state) {
  BlowfishCbc(state, false);
}

void FindMagicsIn(benchmark::State& state, const std::vector<uint8_t>& data) {
  size_t found = 0;
  for (auto _ : state) {
    found = tess::bzip2::FindMagics(data.data(), data.size(), tess::bzip2::kHeaderBits,
                                    data.size() * 8ull, tess::bzip2::kBlockMagic)
                .size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["magics"] = static_cast<double>(found);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void FindMagicsRandom(benchmark::State& state) {
  FindMagicsIn(state, Random());
}

// Only the magic's bytes, a few planted magics among them: every position looks like a start.
void FindMagicsMagicBytes(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out = Random();
    const std::array<uint8_t, 6> magic = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    for (uint8_t& b : out) {
      b = magic[b % magic.size()];
    }
    for (size_t at = 4096; at + magic.size() <= out.size(); at += 900001) {
      std::memcpy(out.data() + at, magic.data(), magic.size());
    }
    return out;
  }();
  FindMagicsIn(state, bytes);
}

BENCHMARK(Md5)->Unit(benchmark::kMillisecond);
BENCHMARK(BlowfishDecryptCbc)->Unit(benchmark::kMillisecond);
BENCHMARK(BlowfishEncryptCbc)->Unit(benchmark::kMillisecond);
BENCHMARK(FindMagicsRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(FindMagicsMagicBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
