// Lower-case hexadecimal text of byte fields, as packages.json stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tess::pack {

std::string ToHex(const uint8_t* bytes, size_t length);
// False unless `text` is exactly 2 * length hexadecimal digits.
bool FromHex(const std::string& text, uint8_t* bytes, size_t length);

}  // namespace tess::pack
