// The suffix array of a byte string, by induced sorting (SA-IS): linear time whatever the text,
// so long repeats cost no more than varied bytes. Suffixes are ordered as strings, a proper
// prefix of another suffix first (as if the text ended with a byte below every other).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess {

// The largest text BuildSuffixArray takes: positions are 32-bit.
constexpr size_t kMaxSuffixArrayText = 0x3fffffff;

// Writes into order[0, size) the start of each suffix of text[0, size) in ascending order.
// size is at most kMaxSuffixArrayText.
void BuildSuffixArray(const uint8_t* text, size_t size, int32_t* order);

}  // namespace tess
