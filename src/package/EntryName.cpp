#include "package/EntryName.h"

#include <initializer_list>
#include <string_view>

#include "platform/AsciiCase.h"

namespace tess {

namespace {

// Windows drops trailing dots and blanks from a path part, so ". ." or "..." may act as "." or
// "..": a part made only of dots and blanks is refused as such.
bool IsDotLike(const char* part, size_t length) {
  bool hasDot = false;
  for (size_t i = 0; i < length; ++i) {
    if (part[i] == '.') {
      hasDot = true;
    } else if (part[i] != ' ') {
      return false;
    }
  }
  return hasDot;
}

bool IsAcceptablePart(const char* part, size_t length) {
  return length > 0 && !IsDotLike(part, length) && !IsDeviceName(part, length);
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
  if (base == 3) {
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
      if (SameLetters(part, device, 3)) {
        return true;
      }
    }
    return false;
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
