#include "KeySource.h"

#include <algorithm>
#include <cstdio>

#include "platform/NativeFile.h"

namespace tess::pack {

bool KeySource::Load(const std::optional<std::filesystem::path>& keyFile, std::string& error) {
  fixed_.reset();
  if (!keyFile) {
    return true;
  }
  const std::string path = keyFile->string();
  // A folder, a FIFO or a device named as the key file is refused before a byte is read: a FIFO
  // would wait for a writer and /dev/zero would never end.
  platform::NativeOpen opened = platform::NativeOpen::Failed;
  std::FILE* file = platform::OpenNativeForReading(path.c_str(), opened);
  if (file == nullptr) {
    error = opened == platform::NativeOpen::NotPlain
                ? "key file " + path + " is not a plain file (a folder, a FIFO or a device)"
                : "cannot open key file " + path;
    return false;
  }
  KeyPair pair;
  constexpr size_t kKeyFileSize = sizeof pair.key + sizeof pair.iv;
  uint8_t bytes[kKeyFileSize + 1];  // one byte more tells a longer file from a whole one
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed) {
    error = "cannot read key file " + path;
    return false;
  }
  if (got != kKeyFileSize) {
    error = "key file " + path + " has " +
            (got > kKeyFileSize ? std::string("more than 40") : std::to_string(got)) +
            " bytes; it must hold 40 (the 32-byte key, then the 8-byte IV)";
    return false;
  }
  std::copy(bytes, bytes + sizeof pair.key, pair.key);
  std::copy(bytes + sizeof pair.key, bytes + kKeyFileSize, pair.iv);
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
