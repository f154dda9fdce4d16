// Any bytes as a TESS_KEYS script: the parser either yields keys that all exist (key names'
// codes or code page 437 characters from a blank up) or one line of error, never both.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "display/KeyNames.h"
#include "display/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<uint16_t> keys;
  std::string error;
  const bool parsed = tess::display::ParseKeyScript(script, keys, error);
  if (parsed != error.empty() || error.find('\n') != std::string::npos) {
    std::abort();
  }
  for (uint16_t key : keys) {
    if (!parsed || (key < 0x20 && tess::display::KeyNameForCode(key) == nullptr) ||
        (key > 0xFF && tess::display::KeyNameForCode(key) == nullptr)) {
      std::abort();
    }
  }
  return 0;
}
