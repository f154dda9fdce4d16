// Blowfish's initial subkeys: the fractional hexadecimal digits of pi (see
// make_blowfish_tables.py, which writes BlowfishTables.cpp).
#pragma once

#include <cstdint>

namespace tess::blowfish_tables {

extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[4][256];

}  // namespace tess::blowfish_tables
