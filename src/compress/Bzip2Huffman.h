// The Huffman code lengths and codes of libbz2's compressor, which a stream must reproduce to be
// byte-identical with libbz2's: the tree is built with libbz2's heap and tie rules (a node's
// weight carries its depth in its low byte, so equal counts join shallow trees first), and a
// code longer than the limit scales every count down (c -> 1 + c / 2) and builds again.
#pragma once

#include <cstdint>

namespace tess::bzip2 {

constexpr int kMaxAlphabet = 258;   // RUNA, RUNB, positions 1-255 as 2-256, and EOB
constexpr int kMaxCodeLength = 17;  // what libbz2 writes (its decoder takes up to 20)

// lengths[0, alphabet) for the counts counts[0, alphabet) (a count of 0 counts as 1), each at
// most maxLength. alphabet is 2..kMaxAlphabet.
void MakeCodeLengths(const int32_t* counts, int alphabet, int maxLength, uint8_t* lengths);

// The canonical codes for lengths[0, alphabet): shorter codes first, equal lengths in symbol
// order, as libbz2 assigns them.
void AssignCodes(const uint8_t* lengths, int alphabet, uint32_t* codes);

}  // namespace tess::bzip2
