#include "package/EntryName.h"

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
  return length > 0 && !IsDotLike(part, length);
}

}  // namespace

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
