/*
 * Turns "A|B" into "A / B" by replacing the first bar; text without one stays unchanged.
 */
#include "app/SingleInstance.h"

namespace tess {

std::string BothLanguages(const char* text) {
  std::string both(text);
  const size_t bar = both.find('|');
  if (bar != std::string::npos) {
    both.replace(bar, 1, " / ");
  }
  return both;
}

}  // namespace tess
