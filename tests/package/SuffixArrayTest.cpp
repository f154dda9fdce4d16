// The suffix array against a plain sort of the suffixes, on texts that take induced sorting
// through its recursion: few symbols, long repeats, Fibonacci words, runs, random bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "compress/SuffixArray.h"

namespace tess {
namespace {

using Bytes = std::vector<uint8_t>;

// The reference order. A suffix that is a prefix of another sorts first, and no two suffixes are
// equal because their lengths differ, so exactly one order is right and an unstable sort is
// enough.
std::vector<int32_t> SortedPlainly(const Bytes& text) {
  std::vector<int32_t> order(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    order[i] = static_cast<int32_t>(i);
  }
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return std::lexicographical_compare(text.begin() + a, text.end(), text.begin() + b, text.end());
  });
  return order;
}

std::vector<int32_t> Built(const Bytes& text) {
  // No index is negative, so an entry the builder leaves unwritten shows up as a mismatch.
  std::vector<int32_t> order(text.size(), -7);
  BuildSuffixArray(text.data(), text.size(), order.data());
  return order;
}

// Each round appends the previous word to the current one, giving lengths 2, 3, 5, 8 and so on;
// for 3000 it stops at 4181 and cuts.
Bytes Fibonacci(size_t size) {
  std::string a = "a", b = "ab";
  while (b.size() < size) {
    a = b + a;
    std::swap(a, b);
  }
  return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST(SuffixArray, SortsLikeAPlainSort) {
  std::vector<std::pair<std::string, Bytes>> texts = {
      {"empty", {}},
      {"one", {'q'}},
      {"same byte", Bytes(1000, 'z')},
      {"fibonacci", Fibonacci(3000)},
      {"byte 255 and 0", {255, 0, 255, 0, 0, 255, 255, 0}},
  };
  // The fixed seed gives the same texts on every run.
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) {
    const unsigned alphabet = 1 + rng() % 4;
    Bytes text(rng() % 200);
    for (uint8_t& byte : text) {
      byte = static_cast<uint8_t>(rng() % alphabet);
    }
    texts.push_back({"small " + std::to_string(i), text});
  }
  Bytes repeats;
  for (int i = 0; i < 40; ++i) {
    // Indexes 5 to 11 are the first seven small texts, after the five named ones. With the
    // separator cycling through three values, the sequence recurs after 21 pieces, so pieces 21 to
    // 39 repeat 0 to 18.
    const Bytes piece = texts[static_cast<size_t>(5 + i % 7)].second;
    repeats.insert(repeats.end(), piece.begin(), piece.end());
    repeats.push_back(static_cast<uint8_t>(i % 3));
  }
  texts.push_back({"pieces repeated", repeats});
  Bytes random(20000);
  for (uint8_t& byte : random) {
    byte = static_cast<uint8_t>(rng());
  }
  texts.push_back({"random", random});
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Built(text), SortedPlainly(text));
  }
}

}  // namespace
}  // namespace tess
