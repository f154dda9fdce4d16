/*
 * Turns bytes into lower-case hex text and back, high digit first, so FromHex restores what ToHex
 * wrote; it also takes upper-case digits.
 */
#include "Hex.h"

namespace tess::pack {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::string ToHex(const uint8_t* bytes, size_t length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

bool FromHex(const std::string& text, uint8_t* bytes, size_t length) {
  if (text.size() != length * 2) {
    return false;
  }
  for (size_t i = 0; i < length; ++i) {
    const int high = DigitValue(text[2 * i]);
    const int low = DigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      // Bytes before the bad pair are already overwritten, so a caller must drop the output on
      // false.
      return false;
    }
    // "a3" gives 10 and 3, hence 10 * 16 + 3 = 163.
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

}  // namespace tess::pack
