/*
 * Wraps libbz2's one-shot calls so tests can compare streams and decoded bytes with it, and
 * generates repeatable input for them. The same size and seed give the same bytes on each call,
 * and no state is kept between calls.
 */
#include "Bzip2Reference.h"

#include <bzlib.h>

#include <cstring>
#include <random>
#include <string>

namespace tess::testing {

std::vector<uint8_t> LibBz2Compress(const std::vector<uint8_t>& input, int level) {
  // Room for input that does not shrink: one percent more plus 600 bytes, so 1000 bytes get 1610.
  std::vector<uint8_t> out(input.size() + input.size() / 100 + 600);
  char none = 0;  // libbz2 refuses a null source even for no bytes
  // Passed as the capacity, and holds the stream's size after success.
  unsigned int length = static_cast<unsigned int>(out.size());
  const int rc = BZ2_bzBuffToBuffCompress(
      reinterpret_cast<char*>(out.data()), &length,
      input.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(input.data())),
      static_cast<unsigned int>(input.size()), level, 0, 0);
  out.resize(rc == BZ_OK ? length : 0);
  return out;
}

bool LibBz2Decompress(const std::vector<uint8_t>& stream, size_t expected,
                      std::vector<uint8_t>& out) {
  // The spare byte exposes a stream that decodes to more than expected, and keeps the buffer from
  // being empty when expected is 0.
  out.assign(expected + 1, 0);
  unsigned int length = static_cast<unsigned int>(out.size());
  const int rc =
      BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &length,
                                 const_cast<char*>(reinterpret_cast<const char*>(stream.data())),
                                 static_cast<unsigned int>(stream.size()), 0, 0);
  // The contents count only when the result is true.
  out.resize(length);
  return rc == BZ_OK;
}

std::vector<uint8_t> NoRuns(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) {
    // Draws again until the byte differs from its left neighbour; the first has none.
    do {
      out[i] = static_cast<uint8_t>(rng());
    } while (i > 0 && out[i] == out[i - 1]);
  }
  return out;
}

std::vector<uint8_t> WordText(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"volume ", "render ", "slice ", "probe ", "gain ",
                                       "image ",  "study ",  "of ",    "the ",   "\r\n"};
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    const char* word = kWords[rng() % 10];
    out.insert(out.end(), word, word + std::strlen(word));
  }
  // The last word may overshoot, so it is cut to the exact size.
  out.resize(size);
  return out;
}

std::string WordString(size_t size, unsigned seed) {
  static const char* const kWords[] = {"probe ", "gain ", "depth ", "frame ", "\r\n"};
  std::string out;
  // Unsigned arithmetic wraps by definition, so the sequence is repeatable. The seed itself picks
  // the first word: below 65536 the shift gives 0, which is "probe ".
  for (unsigned i = seed; out.size() < size; i = i * 1103515245u + 12345u) {
    out += kWords[(i >> 16) % 5];
  }
  out.resize(size);
  return out;
}

}  // namespace tess::testing
