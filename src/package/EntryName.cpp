#include "package/EntryName.h"

#include <initializer_list>
#include <string_view>

#include "platform/AsciiCase.h"

namespace tess {

namespace {

// Windows drops the dots and blanks that end a path part: "name." is written as "name", and
// ". ." or "..." may act as "." or "..", so such a part names another file or climbs out of its
// directory.
bool EndsInDotOrBlank(const char* part, size_t length) {
  return length > 0 && (part[length - 1] == '.' || part[length - 1] == ' ');
}

bool IsAcceptablePart(const char* part, size_t length) {
  return length > 0 && !EndsInDotOrBlank(part, length) && !IsDeviceName(part, length);
}

bool SameLetters(const char* text, const char* upper, size_t length) {
  return platform::SameIgnoringCase(std::string_view(text, length),
                                    std::string_view(upper, length));
}

}  // namespace

bool IsDeviceName(const char* part, size_t length) {
  // The device is named by what comes before the first dot, without the blanks that end it.
  size_t base = 0;
  while (base < length && part[base] != '.') {
    ++base;
  }
  while (base > 0 && part[base - 1] == ' ') {
    --base;
  }
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (platform::SameIgnoringCase(std::string_view(part, base), device)) {
      return true;
    }
  }
  return base == 4 && (SameLetters(part, "COM", 3) || SameLetters(part, "LPT", 3)) &&
         part[3] >= '1' && part[3] <= '9';
}

bool IsRelativeEntryName(const char* name, size_t length) {
  if (length == 0 || length > kMaxEntryNameLength) {
    return false;
  }
  size_t partStart = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    if (c == ':' || c == '/' || c == '\0') {
      return false;
    }
    if (c == '\\') {
      if (!IsAcceptablePart(name + partStart, i - partStart)) {
        return false;
      }
      partStart = i + 1;
    }
  }
  return IsAcceptablePart(name + partStart, length - partStart);
}

}  // namespace tess
