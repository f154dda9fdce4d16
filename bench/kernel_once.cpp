// Runs one of kernels_bench's kernels once on its 8 MiB of random bytes, for an instruction count
// that the machine's load does not change:
//
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null kernel_once KERNEL
//
// KERNEL is md5, decrypt, encrypt, magics, or none (only making the bytes: subtract its count).
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "package/Blowfish.h"
#include "package/Bzip2Blocks.h"
#include "package/Bzip2MagicScan.h"
#include "package/Md5.h"

int main(int argc, char** argv) {
  const char* kernel = argc > 1 ? argv[1] : "";
  std::vector<uint8_t> data = tess::bench::RandomBytes(8 << 20, 7);
  uint8_t key[tess::Blowfish::kKeyLength];
  for (size_t i = 0; i < sizeof key; ++i) {
    key[i] = static_cast<uint8_t>(i * 29 + 3);
  }
  const uint8_t iv[8] = {1, 8, 15, 22, 29, 36, 43, 50};
  tess::Blowfish cipher;
  cipher.SetKey(key, sizeof key);
  uint8_t digest[16] = {};
  size_t magics = 0;
  if (std::strcmp(kernel, "md5") == 0) {
    tess::Md5::Digest(data.data(), data.size(), digest);
  } else if (std::strcmp(kernel, "decrypt") == 0) {
    cipher.DecryptCbc(data.data(), data.size(), iv);
  } else if (std::strcmp(kernel, "encrypt") == 0) {
    cipher.EncryptCbc(data.data(), data.size(), iv);
  } else if (std::strcmp(kernel, "magics") == 0) {
    magics = tess::bzip2::FindMagics(data.data(), data.size(), tess::bzip2::kHeaderBits,
                                     data.size() * 8ull, tess::bzip2::kBlockMagic)
                 .size();
  } else if (std::strcmp(kernel, "none") != 0) {
    std::fprintf(stderr, "usage: kernel_once md5|decrypt|encrypt|magics|none\n");
    return 2;
  }
  // What the kernel made is printed, so that none of it can be left out.
  std::printf("%s: digest %02x, byte %02x, %zu magics\n", kernel, digest[0], data[5], magics);
  return 0;
}
