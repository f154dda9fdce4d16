// pmap_Load for Windows bitmaps: the logo beside the program is a BMP file. The file comes from
// outside the program, so every size in it is checked against the bytes actually there before
// anything is read or allocated.
//
// Read: BITMAPCOREHEADER (12 bytes) and BITMAPINFOHEADER and its V4/V5 extensions; 1, 4 and
// 8 bits per pixel with a palette, 16 bits (5-5-5, or BI_BITFIELDS 5-6-5), 24 bits, 32 bits
// (BI_RGB or BI_BITFIELDS with byte masks); rows bottom-up (positive height) or top-down.
// Not read: RLE and embedded JPEG/PNG compression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/PixelMap.h"

namespace tess::toolkit {

constexpr int kMaxBitmapSide = 8192;
constexpr size_t kMaxBitmapFileBytes = 64u * 1024 * 1024;

// The image, or null with the reason in `error` (when given).
std::unique_ptr<PixelMap> LoadBmp(const uint8_t* bytes, size_t size, std::string* error = nullptr);

}  // namespace tess::toolkit
