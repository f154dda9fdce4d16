/*
 * Separates a listing path into folder and pattern, and tests names against a pattern without
 * regard to case. Only a last component holding a wildcard counts as a pattern; Glob does the
 * matching and MatchesWildcard adds the rules for extensions.
 */
#include "platform/Wildcard.h"

#include "platform/AsciiCase.h"

namespace tess::platform {
namespace {

// Iterative glob with one backtrack point: linear in practice, never exponential.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t starP = std::string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The latest star takes one more character and matching resumes behind it: "*ab" on "aab"
      // mismatches at index 1, then succeeds from there.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // Stars left over match nothing, so "a*" accepts "a".
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

}  // namespace

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") {
    return true;
  }
  if (Glob(pattern, name)) {
    return true;
  }
  // "name.*" stands also for "name" without any extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

ListingPath SplitListingPath(std::string_view path) {
  const size_t split = path.find_last_of("\\/:");
  const std::string_view last = split == std::string_view::npos ? path : path.substr(split + 1);
  if (!HasWildcard(last)) {
    return {std::string(path), std::string()};
  }
  // The folder keeps its separator: "c:\a\*.txt" gives "c:\a\" and "*.txt", while "c:*.txt" gives
  // "c:".
  const std::string_view folder =
      split == std::string_view::npos ? std::string_view() : path.substr(0, split + 1);
  return {std::string(folder), std::string(last)};
}

}  // namespace tess::platform
