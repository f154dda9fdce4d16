// Any bytes as what a terminal sends: decoding always moves on (or asks for more only at the
// end), and every event is a key or a mouse report inside the screen the cells span.
#include <cstdlib>
#include <string_view>

#include "FuzzTarget.h"
#include "display/terminal/TerminalInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tess::display::TerminalDecoder decoder(8, 14);
  while (!bytes.empty()) {
    tess::display::DecodeResult result = decoder.Decode(bytes);
    if (result.status == tess::display::DecodeStatus::Incomplete) {
      result = decoder.Timeout(bytes);
    }
    if (result.consumed == 0 || result.consumed > bytes.size()) {
      std::abort();
    }
    if (result.status == tess::display::DecodeStatus::Event &&
        result.event.type == tess::display::EventType::Mouse &&
        (result.event.x < 0 || result.event.y < 0 || result.event.buttons > 7)) {
      std::abort();
    }
    bytes.remove_prefix(result.consumed);
  }
  return 0;
}
