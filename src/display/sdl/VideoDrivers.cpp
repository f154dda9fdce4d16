/*
 * Matches driver names without regard to case, either against two fixed names or against each
 * entry of a comma-separated list.
 */
#include "display/sdl/VideoDrivers.h"

#include <cctype>

namespace tess::display {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters: tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsHeadlessVideoDriver(std::string_view driver) {
  return SameName(driver, "offscreen") || SameName(driver, "dummy");
}

bool VideoDriverNamed(const char* requested, std::string_view driver) {
  if (requested == nullptr) {
    return false;
  }
  std::string_view rest(requested);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    // Without a comma, find gives npos and substr takes all that is left. For "x11, Dummy" and
    // driver "dummy", "x11" fails, then " Dummy" loses its space and matches.
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ') {
      name.remove_prefix(1);
    }
    while (!name.empty() && name.back() == ' ') {
      name.remove_suffix(1);
    }
    if (SameName(name, driver)) {
      return true;
    }
    if (comma == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace tess::display
