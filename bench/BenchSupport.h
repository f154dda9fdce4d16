// Timing and test data shared by the package-store benchmarks.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tess::bench {

// Best of `runs` wall-clock times, in seconds: the least disturbed run is the one to compare.
template <typename Work>
double BestSeconds(int runs, Work&& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = took.count() < best ? took.count() : best;
  }
  return best;
}

inline std::vector<uint8_t> RandomBytes(size_t length, uint32_t seed) {
  std::vector<uint8_t> out(length);
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (size_t i = 0; i < length; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    out[i] = static_cast<uint8_t>(x >> 32);
  }
  return out;
}

// Text of a manual: words drawn from a small vocabulary with numbers, which bzip2 packs by
// about 4:1 like the product's documentation.
inline std::string ManualText(size_t length, uint32_t seed) {
  static const char* kWords[] = {"the",      "probe",  "volume", "render",  "scanner", "image",
                                 "press",    "select", "menu",   "preset",  "depth",   "gain",
                                 "contrast", "slice",  "rotate", "measure", "patient", "study",
                                 "of",       "and",    "to",     "with",    "for",     "a"};
  std::string text;
  text.reserve(length + 64);
  uint64_t x = seed + 7;
  while (text.size() < length) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    text += kWords[(x >> 33) % (sizeof kWords / sizeof kWords[0])];
    text += (x >> 40) % 13 == 0 ? ".\r\n" : " ";
    if ((x >> 45) % 29 == 0) {
      text += std::to_string((x >> 20) % 1000) + " ";
    }
  }
  text.resize(length);
  return text;
}

}  // namespace tess::bench
