// Any bytes as the logo file beside the program: refused, or an image within the limits that
// no more bytes could have described.
#include <cstdlib>

#include "FuzzTarget.h"
#include "toolkit/BmpLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = tess::toolkit::LoadBmp(data, size);
  if (image == nullptr) {
    return 0;
  }
  const int width = image->Width();
  const int height = image->Height();
  if (width <= 0 || height <= 0 || width > tess::toolkit::kMaxBitmapSide ||
      height > tess::toolkit::kMaxBitmapSide ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > uint64_t{size} * 8) {
    std::abort();
  }
  return 0;
}
