// Blowfish-CBC deciphering split over threads. Each plain block is D(c[i]) XOR c[i-1]: it needs
// only its own cipher block and the one before, so a payload cut on 8-byte boundaries can be
// deciphered chunk by chunk in any order, in place, once the cipher block before each chunk is
// kept aside (deciphering the chunk before overwrites it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "package/Blowfish.h"

namespace tess {

// The same bytes as cipher.DecryptCbc(data, length, iv), on up to `threads` threads, the
// calling one among them; with one, or when the pool grants none, the caller does it all.
// `length` must be a multiple of 8.
void DecryptCbcOnThreads(const Blowfish& cipher, uint8_t* data, size_t length, const uint8_t iv[8],
                         unsigned threads);

}  // namespace tess
