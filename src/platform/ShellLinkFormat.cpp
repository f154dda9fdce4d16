#include "platform/ShellLinkFormat.h"

#include <cstring>

namespace tess::platform {
namespace {

constexpr uint32_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046}, the shell link class, in its stored byte order.
constexpr uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

enum LinkFlags : uint32_t {
  kHasLinkInfo = 0x02,
  kHasName = 0x04,
  kHasWorkingDir = 0x10,
  kHasArguments = 0x20,
  kHasIconLocation = 0x40,
  kIsUnicode = 0x80,
};

constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;
constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kVolumeIdAndLocalBasePath = 1;

// Windows-1252's 0x80-0x9F block; elsewhere the byte is its own code point.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

class Writer {
 public:
  void U16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void Raw(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + length);
  }
  void AnsiZ(const char* text) { Raw(text, std::strlen(text) + 1); }
  // A StringData item: a character count, then UTF-16 without a terminator.
  void CountedUtf16(const char* text) {
    size_t length = std::strlen(text);
    if (length > 0xFFFF)
      length = 0xFFFF;
    U16(static_cast<uint16_t>(length));
    for (size_t i = 0; i < length; ++i) {
      auto c = static_cast<uint8_t>(text[i]);
      U16(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
    }
  }
  size_t Size() const { return bytes_.size(); }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

uint64_t ToFileTime(int64_t unixSeconds) {
  if (unixSeconds <= 0)
    return 0;
  constexpr uint64_t kEpochDifference = 11644473600ULL;  // 1601-01-01 to 1970-01-01
  return (static_cast<uint64_t>(unixSeconds) + kEpochDifference) * 10000000ULL;
}

bool IsSet(const char* text) {
  return text != nullptr && text[0] != '\0';
}

void WriteHeader(Writer& w, uint32_t flags, const ShellLinkProperties& link,
                 const ShellLinkTarget& target) {
  w.U32(kHeaderSize);
  w.Raw(kLinkClsid, sizeof kLinkClsid);
  w.U32(flags);
  w.U32(target.isDirectory ? kAttributeDirectory : kAttributeArchive);
  w.U64(ToFileTime(target.creationTime));
  w.U64(ToFileTime(target.accessTime));
  w.U64(ToFileTime(target.modificationTime));
  w.U32(target.size);
  w.U32(static_cast<uint32_t>(link.iconIndex));
  w.U32(kShowNormal);
  w.U16(0);  // hot key
  w.U16(0);
  w.U32(0);
  w.U32(0);
}

// The target as a local path on a fixed drive with an empty volume label.
void WriteLinkInfo(Writer& w, const char* target) {
  constexpr uint32_t kInfoHeaderSize = 0x1C;
  constexpr uint32_t kVolumeIdSize = 0x11;  // four fields and the empty label
  const size_t start = w.Size();
  w.U32(0);  // size, patched below
  w.U32(kInfoHeaderSize);
  w.U32(kVolumeIdAndLocalBasePath);
  w.U32(kInfoHeaderSize);                  // volume ID offset
  w.U32(kInfoHeaderSize + kVolumeIdSize);  // local base path offset
  w.U32(0);                                // no network location
  const size_t suffixOffsetAt = w.Size();
  w.U32(0);  // common path suffix offset, patched below
  w.U32(kVolumeIdSize);
  w.U32(kDriveFixed);
  w.U32(0);     // serial number
  w.U32(0x10);  // label offset
  w.Raw("", 1);
  w.AnsiZ(target);
  w.PatchU32(suffixOffsetAt, static_cast<uint32_t>(w.Size() - start));
  w.Raw("", 1);  // empty common path suffix
  w.PatchU32(start, static_cast<uint32_t>(w.Size() - start));
}

}  // namespace

std::vector<uint8_t> EncodeShellLink(const ShellLinkProperties& link,
                                     const ShellLinkTarget& target) {
  uint32_t flags = kHasLinkInfo | kIsUnicode;
  if (IsSet(link.description))
    flags |= kHasName;
  if (IsSet(link.workingDirectory))
    flags |= kHasWorkingDir;
  if (IsSet(link.arguments))
    flags |= kHasArguments;
  if (IsSet(link.iconPath))
    flags |= kHasIconLocation;

  Writer w;
  WriteHeader(w, flags, link, target);
  WriteLinkInfo(w, link.target);
  // String data, in the order the format fixes: name, (relative path), working dir, arguments,
  // icon location.
  if (flags & kHasName)
    w.CountedUtf16(link.description);
  if (flags & kHasWorkingDir)
    w.CountedUtf16(link.workingDirectory);
  if (flags & kHasArguments)
    w.CountedUtf16(link.arguments);
  if (flags & kHasIconLocation)
    w.CountedUtf16(link.iconPath);
  w.U32(0);  // terminal block
  return w.Take();
}

}  // namespace tess::platform
