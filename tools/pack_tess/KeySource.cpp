/*
 * Supplies the key and initialisation vector for encoding. Load takes one pair from a file, and
 * Next then repeats it on each call; with no pair loaded, Next draws each byte from the random
 * device.
 */
#include "KeySource.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace tess::pack {

bool KeySource::Load(const std::optional<std::filesystem::path>& keyFile, std::string& error) {
  // Cleared first, so a failed Load leaves no pair from an earlier one.
  fixed_.reset();
  if (!keyFile) {
    return true;
  }
  std::ifstream in(*keyFile, std::ios::binary);
  if (!in) {
    error = "cannot open key file " + keyFile->string();
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  KeyPair pair;
  if (bytes.size() != sizeof pair.key + sizeof pair.iv) {
    error = "key file " + keyFile->string() + " has " + std::to_string(bytes.size()) +
            " bytes; it must hold 40 (the 32-byte key, then the 8-byte IV)";
    return false;
  }
  // The exact size check above makes bytes 0-31 the key and 32-39 the vector, filling both arrays.
  std::copy(bytes.begin(), bytes.begin() + sizeof pair.key, pair.key);
  std::copy(bytes.begin() + sizeof pair.key, bytes.end(), pair.iv);
  fixed_ = pair;
  return true;
}

KeyPair KeySource::Next() {
  if (fixed_) {
    return *fixed_;
  }
  KeyPair pair;
  for (uint8_t& byte : pair.key) {
    byte = static_cast<uint8_t>(random_());
  }
  for (uint8_t& byte : pair.iv) {
    byte = static_cast<uint8_t>(random_());
  }
  return pair;
}

}  // namespace tess::pack
