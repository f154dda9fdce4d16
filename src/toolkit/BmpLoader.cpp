/*
 * Turns the bytes of a BMP file into a PixelMap of 5-6-5 colours. LoadBmp hands the buffer to a
 * Reader, whose Load runs ReadHeader, CheckFormat and CheckPalette in that order, each relying on
 * what the one before left in the shared Header. Only when all three pass and the pixel rows are
 * known to fit is the image allocated and DecodePixel called for each pixel. The first failed
 * check writes its reason through Fail, and the caller gets null.
 */
#include "toolkit/BmpLoader.h"

#include <array>

#include "toolkit/Colour.h"

namespace tess::toolkit {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;

uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One colour channel of a BI_BITFIELDS pixel: where its bits sit and how many there are.
struct Channel {
  // The masks give the layout: 0xF800 becomes shift 11 and bits 5, 0x07E0 becomes shift 5 and bits
  // 6.
  int shift = 0;
  int bits = 0;

  static Channel FromMask(uint32_t mask) {
    Channel channel;
    // An empty mask has no lowest set bit, so the loop below would never end; the channel keeps 0
    // bits and Extract answers 0.
    if (mask == 0) {
      return channel;
    }
    while ((mask & 1u) == 0) {
      mask >>= 1;
      ++channel.shift;
    }
    // Only the lowest unbroken run of ones is counted; set bits above a gap in the mask are
    // ignored.
    while ((mask & 1u) != 0 && channel.bits < 32) {
      mask >>= 1;
      ++channel.bits;
    }
    return channel;
  }

  // Scales the channel to 0-255 by its own maximum, so a full channel gives 255 at any depth: with
  // 5 bits, 31 * 255 / 31 = 255 and 16 * 255 / 31 = 131.
  uint8_t Extract(uint32_t pixel) const {
    if (bits == 0) {
      return 0;
    }
    // 64 bits wide, because a mask may have all 32 bits set: shifting a 32-bit one by 32 is
    // undefined, and value * 255 would overflow.
    const uint64_t maximum = (uint64_t{1} << bits) - 1;
    const uint64_t value = (pixel >> shift) & maximum;
    return static_cast<uint8_t>(value * 255 / maximum);
  }
};

// What the header checks learn about the file, in one form for both header families; the defaults
// suit a file without masks or palette.
struct Header {
  int width = 0;
  int height = 0;  // always positive; `topDown` carries the sign
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = kCompressionRgb;
  uint32_t pixelOffset = 0;
  size_t paletteOffset = 0;
  // 4 bytes in files with an info header, 3 with the core header; the colour bytes come first in
  // both, so one lookup serves them.
  size_t paletteEntrySize = 4;
  uint32_t paletteCount = 0;
  std::array<Channel, 3> channels;  // red, green, blue
};

class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size, std::string* error)
      : bytes_(bytes), size_(size), error_(error) {}

  std::unique_ptr<PixelMap> Load();

 private:
  // Returns false so that a check can record its reason and give up in one statement.
  bool Fail(const char* reason) {
    if (error_ != nullptr) {
      *error_ = reason;
    }
    return false;
  }
  bool ReadHeader();
  bool ReadCoreHeader(const uint8_t* info);
  bool ReadInfoHeader(const uint8_t* info, uint32_t infoSize);
  bool CheckFormat();
  bool CheckPalette();
  uint16_t PaletteColourAt(uint32_t index) const;
  uint16_t DecodePixel(const uint8_t* row, int x) const;

  const uint8_t* bytes_;
  size_t size_;
  std::string* error_;
  Header header_;
};

// Checks for the 14-byte file header and the 4-byte size after it, then lets that size choose the
// header layout.
bool Reader::ReadHeader() {
  if (size_ < kFileHeaderSize + 4 || bytes_[0] != 'B' || bytes_[1] != 'M') {
    return Fail("not a BMP file");
  }
  header_.pixelOffset = Read32(bytes_ + 10);
  const uint32_t infoSize = Read32(bytes_ + kFileHeaderSize);
  // Written as a subtraction so that a huge infoSize cannot wrap a sum; the size check above keeps
  // the right side from going below zero. Both header readers rely on this for their fixed
  // offsets.
  if (infoSize > size_ - kFileHeaderSize) {
    return Fail("truncated header");
  }
  const uint8_t* info = bytes_ + kFileHeaderSize;
  if (infoSize == 12) {
    return ReadCoreHeader(info);
  }
  if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
    return ReadInfoHeader(info, infoSize);
  }
  return Fail("unknown header size");
}

// Sides are unsigned 16-bit here, so there is no top-down form, and compression keeps its
// uncompressed default. Zero or oversized sides are left to CheckFormat.
bool Reader::ReadCoreHeader(const uint8_t* info) {
  header_.width = Read16(info + 4);
  header_.height = Read16(info + 6);
  header_.bitsPerPixel = Read16(info + 10);
  header_.paletteOffset = kFileHeaderSize + 12;
  header_.paletteEntrySize = 3;
  if (header_.bitsPerPixel <= 8) {
    // This header has no colour count, so the palette is taken as full: 8 bits means 256 entries
    // of 3 bytes.
    header_.paletteCount = 1u << header_.bitsPerPixel;
  }
  return true;
}

bool Reader::ReadInfoHeader(const uint8_t* info, uint32_t infoSize) {
  const int32_t width = static_cast<int32_t>(Read32(info + 4));
  const int32_t height = static_cast<int32_t>(Read32(info + 8));
  // The height is bounded before it is negated below, since the lowest 32-bit value has no
  // positive counterpart. The upper limit on the width is applied in CheckFormat.
  if (width <= 0 || height == 0 || height < -kMaxBitmapSide || height > kMaxBitmapSide) {
    return Fail("absurd image size");
  }
  header_.width = width;
  header_.topDown = height < 0;
  header_.height = header_.topDown ? -height : height;
  header_.bitsPerPixel = Read16(info + 14);
  header_.compression = Read32(info + 16);
  const uint32_t coloursUsed = Read32(info + 32);
  size_t afterHeader = kFileHeaderSize + infoSize;
  if (header_.compression == kCompressionBitfields) {
    // Headers longer than 40 bytes hold the masks inside themselves at offset 40; the shortest of
    // them, 52 bytes, ends right after the three.
    const uint8_t* masks = info + 40;
    if (infoSize == 40) {
      // The three masks follow the header.
      if (size_ < afterHeader + 12) {
        return Fail("truncated header");
      }
      masks = bytes_ + afterHeader;
      // The palette starts after the masks, so its offset has to move along with them.
      afterHeader += 12;
    }
    for (size_t channel = 0; channel < 3; ++channel) {
      header_.channels[channel] = Channel::FromMask(Read32(masks + 4 * channel));
    }
  }
  header_.paletteOffset = afterHeader;
  if (header_.bitsPerPixel <= 8) {
    const uint32_t maximum = 1u << header_.bitsPerPixel;
    if (coloursUsed > maximum) {
      return Fail("absurd palette size");
    }
    // Zero colours used stands for a full palette, 16 entries at 4 bits.
    header_.paletteCount = coloursUsed == 0 ? maximum : coloursUsed;
  }
  return true;
}

// Also fills in the channels of uncompressed 16- and 32-bit pixels, which carry no masks, so it
// has to run before any DecodePixel.
bool Reader::CheckFormat() {
  if (header_.width <= 0 || header_.height <= 0 || header_.width > kMaxBitmapSide ||
      header_.height > kMaxBitmapSide) {
    return Fail("absurd image size");
  }
  switch (header_.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
      if (header_.compression != kCompressionRgb) {
        return Fail("compressed bitmaps are not read");
      }
      return true;
    case 16:
    case 32:
      if (header_.compression == kCompressionRgb) {
        const bool wide = header_.bitsPerPixel == 32;
        // 32 bits: red at bit 16, green at 8, blue at 0, 8 bits each. 16 bits: red at 10, green at
        // 5, blue at 0, 5 bits each.
        header_.channels = {Channel{wide ? 16 : 10, wide ? 8 : 5},
                            Channel{wide ? 8 : 5, wide ? 8 : 5}, Channel{0, wide ? 8 : 5}};
        return true;
      }
      if (header_.compression == kCompressionBitfields) {
        return true;
      }
      return Fail("compressed bitmaps are not read");
    default:
      return Fail("unsupported bits per pixel");
  }
}

bool Reader::CheckPalette() {
  if (header_.bitsPerPixel > 8) {
    return true;
  }
  // Summed in 64 bits. A full 8-bit palette after a 40-byte header ends at 14 + 40 + 256 * 4 =
  // 1078, and the pixels may not start before that.
  const uint64_t end =
      header_.paletteOffset + uint64_t{header_.paletteCount} * header_.paletteEntrySize;
  if (end > size_ || end > header_.pixelOffset) {
    return Fail("truncated palette");
  }
  return true;
}

uint16_t Reader::PaletteColourAt(uint32_t index) const {
  // Reachable in a file that passed every check: a 4-bit image with 10 palette entries can still
  // hold pixel value 12.
  if (index >= header_.paletteCount) {
    return 0;  // a pixel past the palette: black rather than a read past it
  }
  const uint8_t* entry = bytes_ + header_.paletteOffset + index * header_.paletteEntrySize;
  // Entries are stored blue, green, red.
  return Rgb565(entry[2], entry[1], entry[0]);
}

// `row` must point at a whole row already known to lie inside the file, and x must be below the
// width; neither is checked here.
uint16_t Reader::DecodePixel(const uint8_t* row, int x) const {
  const int bits = header_.bitsPerPixel;
  if (bits <= 8) {
    const size_t bitOffset = static_cast<size_t>(x) * bits;
    const uint8_t byte = row[bitOffset / 8];
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8, byte 1, shift
    // 4, the high nibble; x = 3 starts at bit 12 of the same byte, shift 0.
    const int shift = 8 - bits - static_cast<int>(bitOffset % 8);
    return PaletteColourAt((byte >> shift) & ((1u << bits) - 1));
  }
  if (bits == 24) {
    const uint8_t* p = row + static_cast<size_t>(x) * 3;
    return Rgb565(p[2], p[1], p[0]);
  }
  const uint32_t pixel = bits == 16 ? Read16(row + static_cast<size_t>(x) * 2)
                                    : Read32(row + static_cast<size_t>(x) * 4);
  return Rgb565(header_.channels[0].Extract(pixel), header_.channels[1].Extract(pixel),
                header_.channels[2].Extract(pixel));
}

std::unique_ptr<PixelMap> Reader::Load() {
  if (size_ > kMaxBitmapFileBytes) {
    Fail("file too large");
    return nullptr;
  }
  if (!ReadHeader() || !CheckFormat() || !CheckPalette()) {
    return nullptr;
  }
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, 12 bytes.
  const uint64_t stride =
      (uint64_t{static_cast<uint32_t>(header_.width)} * header_.bitsPerPixel + 31) / 32 * 4;
  const uint64_t pixelBytes = stride * static_cast<uint32_t>(header_.height);
  // The offset is tested first so that the subtraction cannot wrap. This one check covers every
  // row read in the loop below.
  if (header_.pixelOffset > size_ || pixelBytes > size_ - header_.pixelOffset) {
    Fail("truncated pixel data");
    return nullptr;
  }
  auto image = std::make_unique<PixelMap>(header_.width, header_.height);
  for (int y = 0; y < header_.height; ++y) {
    // In a bottom-up file of 10 rows, image row 0 comes from file row 9.
    const int fileRow = header_.topDown ? y : header_.height - 1 - y;
    const uint8_t* row = bytes_ + header_.pixelOffset + static_cast<size_t>(fileRow) * stride;
    for (int x = 0; x < header_.width; ++x) {
      image->Set(x, y, DecodePixel(row, x));
    }
  }
  return image;
}

}  // namespace

std::unique_ptr<PixelMap> LoadBmp(const uint8_t* bytes, size_t size, std::string* error) {
  if (bytes == nullptr) {
    if (error != nullptr) {
      *error = "no data";
    }
    return nullptr;
  }
  // The Reader borrows `bytes` and `error` for this call only; the image returned holds decoded
  // colours, not pointers into the file.
  return Reader(bytes, size, error).Load();
}

}  // namespace tess::toolkit
