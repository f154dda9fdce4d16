// Runs our MD5, Blowfish-CBC and payload codec on hexadecimal input, one command a line on
// standard input, one answer a line on standard output, so that oracle_check.py can hold them
// against Python's hashlib, bz2 and pycryptodome. "-" stands for no bytes.
//
//   md5 DATA                              -> DIGEST
//   bfenc KEY IV DATA | bfdec KEY IV DATA -> DATA
//   bfdecon THREADS KEY IV DATA           -> DATA   (deciphered in chunks on the threads)
//   bfdecat OFFSET KEY IV DATA            -> DATA   (deciphered OFFSET bytes into a buffer)
//   encode KEY IV CONTENT                 -> PAYLOAD DIGEST UNPACKED
//   decode DIGEST KEY IV UNPACKED PAYLOAD -> ok ENTRIES CONTENT | fail TEXT
//   blocks SIZE STREAM                    -> apart CONTENT | declined   (bzip2, blocks apart)
//   magics THREADS DATA                   -> BIT... | -   (block magics, searched in chunks)
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "compress/PayloadEncoder.h"
#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/Blowfish.h"
#include "package/Bzip2BlockDecode.h"
#include "package/Bzip2Blocks.h"
#include "package/CbcOnThreads.h"
#include "package/Md5.h"
#include "package/PackageImage.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string& hex) {
  Bytes out;
  if (hex == "-") {
    return out;
  }
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string ToHex(const uint8_t* bytes, size_t length) {
  if (length == 0) {
    return "-";
  }
  std::string out;
  char pair[3];
  for (size_t i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    out += pair;
  }
  return out;
}

std::string Cbc(bool encrypt, std::istringstream& in) {
  std::string key, iv, data;
  in >> key >> iv >> data;
  const Bytes k = FromHex(key);
  const Bytes v = FromHex(iv);
  Bytes d = FromHex(data);
  tess::Blowfish cipher;
  cipher.SetKey(k.data(), k.size());
  if (encrypt) {
    cipher.EncryptCbc(d.data(), d.size(), v.data());
  } else {
    cipher.DecryptCbc(d.data(), d.size(), v.data());
  }
  return ToHex(d.data(), d.size());
}

std::string DecipherAt(std::istringstream& in) {
  size_t offset = 0;
  std::string key, iv, data;
  in >> offset >> key >> iv >> data;
  const Bytes k = FromHex(key);
  const Bytes v = FromHex(iv);
  const Bytes d = FromHex(data);
  Bytes buffer(offset + d.size() + 8, 0xEE);
  std::copy(d.begin(), d.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
  tess::Blowfish cipher;
  cipher.SetKey(k.data(), k.size());
  cipher.DecryptCbc(buffer.data() + offset, d.size(), v.data());
  // The bytes around the data must be left as they were.
  for (size_t i = 0; i < buffer.size(); ++i) {
    if ((i < offset || i >= offset + d.size()) && buffer[i] != 0xEE) {
      return "wrote outside";
    }
  }
  return ToHex(buffer.data() + offset, d.size());
}

std::string DecipherOnThreads(std::istringstream& in) {
  unsigned threads = 0;
  std::string key, iv, data;
  in >> threads >> key >> iv >> data;
  const Bytes k = FromHex(key);
  const Bytes v = FromHex(iv);
  Bytes d = FromHex(data);
  tess::Blowfish cipher;
  cipher.SetKey(k.data(), k.size());
  tess::DecryptCbcOnThreads(cipher, d.data(), d.size(), v.data(), threads);
  return ToHex(d.data(), d.size());
}

std::string Magics(std::istringstream& in) {
  unsigned threads = 0;
  std::string data;
  in >> threads >> data;
  const Bytes d = FromHex(data);
  const std::vector<uint64_t> found = tess::bzip2::FindMagicsOnThreads(
      d.data(), d.size(), 0, d.size() * 8ull, tess::bzip2::kBlockMagic, SIZE_MAX, threads);
  std::string out;
  for (const uint64_t bit : found) {
    out += (out.empty() ? "" : " ") + std::to_string(bit);
  }
  return out.empty() ? "-" : out;
}

std::string Encode(std::istringstream& in) {
  std::string key, iv, content;
  in >> key >> iv >> content;
  Bytes payload;
  tess::PackageDescriptor descriptor{};
  if (!tess::EncodePayload(FromHex(content), FromHex(key).data(), FromHex(iv).data(), payload,
                           descriptor)) {
    return "fail";
  }
  return ToHex(payload.data(), payload.size()) + " " + ToHex(descriptor.digest, 16) + " " +
         std::to_string(descriptor.unpackedSize);
}

std::string Decode(std::istringstream& in) {
  std::string digest, key, iv, payload;
  uint32_t unpacked = 0;
  in >> digest >> key >> iv >> unpacked >> payload;
  tess::FailureLog failures;
  tess::TracingPassHooks hooks;
  tess::PackageImage image(failures, hooks);
  const Bytes bytes = FromHex(payload);
  if (!image.LoadPayload(bytes.data(), static_cast<uint32_t>(bytes.size()), FromHex(digest).data(),
                         FromHex(key).data(), FromHex(iv).data(), unpacked)) {
    return std::string("fail ") + failures.FailureText();
  }
  return "ok " + std::to_string(image.EntryCount()) + " " +
         ToHex(image.Content().Bytes(), image.ContentLength());
}

std::string Blocks(std::istringstream& in) {
  size_t size = 0;
  std::string stream;
  in >> size >> stream;
  const Bytes s = FromHex(stream);
  Bytes out(size + 1);
  if (!tess::bzip2::DecodeBlocksApart(s.data(), s.size(), out.data(), size, 4)) {
    return "declined";
  }
  return "apart " + ToHex(out.data(), size);
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string answer;
    if (command == "md5") {
      std::string data;
      in >> data;
      const Bytes d = FromHex(data);
      uint8_t digest[16];
      tess::Md5::Digest(d.data(), d.size(), digest);
      answer = ToHex(digest, 16);
    } else if (command == "bfenc" || command == "bfdec") {
      answer = Cbc(command == "bfenc", in);
    } else if (command == "bfdecat") {
      answer = DecipherAt(in);
    } else if (command == "bfdecon") {
      answer = DecipherOnThreads(in);
    } else if (command == "magics") {
      answer = Magics(in);
    } else if (command == "encode") {
      answer = Encode(in);
    } else if (command == "decode") {
      answer = Decode(in);
    } else if (command == "blocks") {
      answer = Blocks(in);
    } else {
      answer = "unknown";
    }
    std::cout << answer << '\n';
  }
  return 0;
}
