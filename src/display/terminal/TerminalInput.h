// Turns the bytes a terminal sends (keys, escape sequences, UTF-8 characters, xterm SGR mouse
// reports) into the port's events. Pure: the terminal backend feeds it what it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/Backend.h"

namespace tess::display {

enum class DecodeStatus {
  Event,       // `event` holds the next event
  Skipped,     // bytes that mean nothing to the program (a wheel turn, Insert, a stray byte)
  Incomplete,  // the start of a sequence; wait a moment for the rest
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Skipped;
  size_t consumed = 0;
  Event event;
};

class TerminalDecoder {
 public:
  // Mouse positions are reported at the centre of the cell, in pixels of cells this big.
  TerminalDecoder(int cellWidth, int cellHeight) : cellWidth_(cellWidth), cellHeight_(cellHeight) {}

  DecodeResult Decode(std::string_view bytes);
  // What a lone incomplete start means when nothing more came: a lone Escape is the Esc key.
  DecodeResult Timeout(std::string_view bytes);

 private:
  DecodeResult DecodeEscape(std::string_view bytes);
  DecodeResult DecodeCsi(std::string_view bytes);
  DecodeResult DecodeSs3(std::string_view bytes);
  DecodeResult DecodeMouse(std::string_view params, char final, size_t consumed);
  DecodeResult DecodeUtf8Character(std::string_view bytes);

  int cellWidth_;
  int cellHeight_;
  uint8_t buttons_ = 0;
};

}  // namespace tess::display
