#include "compress/SuffixArray.h"

#include <algorithm>
#include <vector>

namespace tess {

namespace {

constexpr int32_t kEmpty = -1;

// The suffixes that are smaller than the suffix after them (S type); the others are L type. The
// last suffix is L type: the text's end sorts below every symbol.
template <typename Symbol>
std::vector<uint8_t> SmallerThanNext(const Symbol* text, int32_t size) {
  std::vector<uint8_t> smaller(static_cast<size_t>(size), 0);
  // Without branches: which way a symbol compares with the next is data, not a pattern.
  for (int32_t i = size - 2; i >= 0; --i) {
    smaller[i] =
        static_cast<uint8_t>((text[i] < text[i + 1]) | ((text[i] == text[i + 1]) & smaller[i + 1]));
  }
  return smaller;
}

// An S-type suffix right after an L-type one: where induced sorting starts from.
bool IsLeftmostS(const std::vector<uint8_t>& smaller, int32_t i) {
  return i > 0 && (smaller[i] & (smaller[i - 1] ^ 1)) != 0;
}

void BucketHeads(const int32_t* counts, int32_t alphabet, int32_t* at) {
  int32_t sum = 0;
  for (int32_t c = 0; c < alphabet; ++c) {
    at[c] = sum;
    sum += counts[c];
  }
}

void BucketTails(const int32_t* counts, int32_t alphabet, int32_t* at) {
  int32_t sum = 0;
  for (int32_t c = 0; c < alphabet; ++c) {
    sum += counts[c];
    at[c] = sum;
  }
}

// From the leftmost-S suffixes placed in their buckets, the L-type suffixes in order (left to
// right, each one's predecessor to its bucket's head), then all S-type ones (right to left, to
// the tails). Leftmost-S suffixes in the right order give the suffix array; in any order within
// their buckets, they come out sorted by their substrings up to the next leftmost-S position.
template <typename Symbol>
void Induce(const Symbol* text, int32_t size, const std::vector<uint8_t>& smaller,
            const int32_t* counts, int32_t alphabet, int32_t* at, int32_t* order) {
  BucketHeads(counts, alphabet, at);
  order[at[text[size - 1]]++] = size - 1;  // the suffix before the text's end
  for (int32_t i = 0; i < size; ++i) {
    const int32_t before = order[i] - 1;
    if (before >= 0 && smaller[before] == 0) {
      order[at[text[before]]++] = before;
    }
  }
  BucketTails(counts, alphabet, at);
  for (int32_t i = size - 1; i >= 0; --i) {
    const int32_t before = order[i] - 1;
    if (before >= 0 && smaller[before] != 0) {
      order[--at[text[before]]] = before;
    }
  }
}

// Whether the substrings from two leftmost-S positions to the next such position (both ends
// included) are equal, symbols and types. A substring that reaches the text's end equals none.
template <typename Symbol>
bool SameLeftmostSubstring(const Symbol* text, int32_t size, const std::vector<uint8_t>& smaller,
                           int32_t a, int32_t b) {
  for (int32_t d = 0;; ++d) {
    if (a + d == size || b + d == size) {
      return false;
    }
    if (text[a + d] != text[b + d] || smaller[a + d] != smaller[b + d]) {
      return false;
    }
    // With equal types so far, one substring ends here exactly when the other does.
    if (d > 0 && IsLeftmostS(smaller, a + d)) {
      return true;
    }
  }
}

// `spare` is room of `spareSize` positions nobody uses meanwhile: the buckets go there when they
// fit (a reduced text's alphabet can be a third of the block, two counts for each symbol, and an
// area of that size per call would stay with every thread's heap after it is freed).
template <typename Symbol>
void Sort(const Symbol* text, int32_t size, int32_t alphabet, int32_t* order, int32_t* spare,
          size_t spareSize) {
  if (size <= 1) {
    if (size == 1) {
      order[0] = 0;
    }
    return;
  }
  const std::vector<uint8_t> smaller = SmallerThanNext(text, size);
  std::vector<int32_t> own;
  const size_t bucketSize = 2 * static_cast<size_t>(alphabet);
  if (spareSize < bucketSize) {
    own.resize(bucketSize);
    spare = own.data();
  }
  int32_t* const counts = spare;
  int32_t* const at = spare + alphabet;
  std::fill(counts, counts + alphabet, 0);
  for (int32_t i = 0; i < size; ++i) {
    ++counts[text[i]];
  }

  // Sort the leftmost-S substrings by one induction from the positions in text order.
  std::fill(order, order + size, kEmpty);
  BucketTails(counts, alphabet, at);
  for (int32_t i = 1; i < size; ++i) {
    if (IsLeftmostS(smaller, i)) {
      order[--at[text[i]]] = i;
    }
  }
  Induce(text, size, smaller, counts, alphabet, at, order);

  // Name them in that order, equal substrings alike. They are at least two apart, so a name
  // goes to order[count + position / 2] without collisions, and there are at most size / 2.
  int32_t count = 0;
  for (int32_t i = 0; i < size; ++i) {
    if (IsLeftmostS(smaller, order[i])) {
      order[count++] = order[i];
    }
  }
  std::fill(order + count, order + size, kEmpty);
  int32_t names = 0;
  for (int32_t r = 0; r < count; ++r) {
    const int32_t position = order[r];
    if (r == 0 || !SameLeftmostSubstring(text, size, smaller, position, order[r - 1])) {
      ++names;
    }
    order[count + position / 2] = names - 1;
  }
  // The names in text order make the reduced text, kept at the end of `order`.
  int32_t* reduced = order + size - count;
  for (int32_t i = size - 1, to = size - 1; i >= count; --i) {
    if (order[i] != kEmpty) {
      order[to--] = order[i];
    }
  }

  // The order of the leftmost-S suffixes: sorted already when every name is distinct, else the
  // suffix array of the reduced text (its order[0, count) is apart from `reduced`, and what lies
  // between them is free until it returns).
  if (names < count) {
    Sort(reduced, count, names, order, order + count, static_cast<size_t>(size - 2 * count));
  } else {
    for (int32_t r = 0; r < count; ++r) {
      order[reduced[r]] = r;
    }
  }
  for (int32_t i = size - 1, to = count; i > 0; --i) {
    if (IsLeftmostS(smaller, i)) {
      reduced[--to] = i;
    }
  }
  for (int32_t r = 0; r < count; ++r) {
    order[r] = reduced[order[r]];
  }

  // Those in that order at their buckets' tails, and the final induction.
  std::fill(order + count, order + size, kEmpty);
  BucketTails(counts, alphabet, at);
  for (int32_t r = count - 1; r >= 0; --r) {
    const int32_t position = order[r];
    order[r] = kEmpty;
    order[--at[text[position]]] = position;
  }
  Induce(text, size, smaller, counts, alphabet, at, order);
}

}  // namespace

void BuildSuffixArray(const uint8_t* text, size_t size, int32_t* order) {
  Sort(text, static_cast<int32_t>(size), 256, order, nullptr, 0);
}

}  // namespace tess
