// Where the Blowfish keys and initialisation vectors of a build come from: one pair from the
// manifest's key file for everything, or a fresh random pair per package.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace tess::pack {

struct KeyPair {
  uint8_t key[32] = {};
  uint8_t iv[8] = {};
};

class KeySource {
 public:
  // A key file is a plain file of exactly 40 bytes: the key, then the initialisation vector.
  bool Load(const std::optional<std::filesystem::path>& keyFile, std::string& error);
  KeyPair Next();  // the file's pair, or a new random one

 private:
  std::optional<KeyPair> fixed_;
  std::random_device random_;
};

}  // namespace tess::pack
