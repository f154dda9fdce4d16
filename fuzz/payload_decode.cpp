// The decoding pipeline over a plain frame the fuzzer writes: the first 4 bytes are the
// unpacked size (little-endian), the rest is enciphered with a fixed key and digested here, so
// every input gets past the checksum into the frame, bzip2 and record checks.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/Blowfish.h"
#include "package/LittleEndian.h"
#include "package/Md5.h"
#include "package/PackageImage.h"

namespace {

// A hostile unpacked size is a decoding failure in the program; here it would only make the
// fuzzer report an allocation, so sizes above this are left out.
constexpr uint32_t kMaxUnpacked = 4u << 20;

const uint8_t kKey[32] = {0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46, 0x8A, 0xCE, 0x11, 0x22, 0x33,
                          0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
                          0xFF, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
const uint8_t kIv[8] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (8u << 20)) {
    return 0;
  }
  const uint32_t unpackedSize = tess::LoadLe32(data);
  if (unpackedSize > kMaxUnpacked) {
    return 0;
  }
  std::vector<uint8_t> payload(data + 4, data + size);
  // Keyed once per process: the key schedule (521 encipherments) is the same for every input.
  static const tess::Blowfish cipher = [] {
    tess::Blowfish keyed;
    keyed.SetKey(kKey, sizeof kKey);
    return keyed;
  }();
  cipher.EncryptCbc(payload.data(), payload.size() / 8 * 8, kIv);
  uint8_t digest[16];
  tess::Md5::Digest(payload.data(), payload.size(), digest);

  tess::FailureLog failures;
  tess::TracingPassHooks hooks;
  tess::PackageImage image(failures, hooks);
  const bool ok = image.LoadPayload(payload.data(), static_cast<uint32_t>(payload.size()), digest,
                                    kKey, kIv, unpackedSize);
  if (ok != (image.EntryCount() > 0) || image.ContentLength() > image.Content().Length()) {
    std::abort();
  }
  if (ok) {
    for (int32_t i = 0; i < image.EntryCount(); ++i) {
      if (!image.GetEntry(i)) {
        std::abort();
      }
    }
  } else if (!failures.HasFailure()) {
    std::abort();  // every failed decode says why
  }
  return 0;
}
