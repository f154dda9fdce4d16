/*
 * Decodes the front of a byte buffer into one key or mouse event per call. Decode picks a path by
 * the first byte: plain keys at once, escape sequences through DecodeEscape, and the rest as
 * UTF-8. Each result says how many bytes to remove before the next call. An incomplete result
 * consumes none, so the caller adds bytes and tries again, or calls Timeout when no more come.
 * Only the held mouse buttons are remembered between calls.
 */
#include "display/terminal/TerminalInput.h"

#include <optional>

#include "display/CodePage437.h"
#include "display/KeyNames.h"

namespace tess::display {
namespace {

DecodeResult KeyResult(uint16_t key, size_t consumed) {
  DecodeResult result;
  result.status = DecodeStatus::Event;
  result.consumed = consumed;
  result.event.type = EventType::Key;
  result.event.key = key;
  return result;
}

DecodeResult Skip(size_t consumed) {
  DecodeResult result;
  result.status = DecodeStatus::Skipped;
  result.consumed = consumed;
  return result;
}

// `consumed` stays 0, so the bytes are kept for another try.
DecodeResult Incomplete() {
  DecodeResult result;
  result.status = DecodeStatus::Incomplete;
  return result;
}

// The numbered keys of "ESC [ n ~" (VT220 style).
std::optional<uint16_t> TildeKey(int number) {
  // The numbers skip 16: F5 is 15 and F6 is 17. Function keys carry their scan code in the high
  // byte, from 0x3B00 for F1 to 0x4400 for F10.
  switch (number) {
    case 1:
    case 7:
      return kKeyHome;
    case 4:
    case 8:
      return kKeyEnd;
    case 3:
      return kKeyDel;
    case 11:
      return 0x3B00;
    case 12:
      return 0x3C00;
    case 13:
      return 0x3D00;
    case 14:
      return 0x3E00;
    case 15:
      return 0x3F00;
    case 17:
      return 0x4000;
    case 18:
      return 0x4100;
    case 19:
      return 0x4200;
    case 20:
      return 0x4300;
    case 21:
      return 0x4400;
    default:
      return std::nullopt;
  }
}

// The final letters shared by "ESC [" and "ESC O" (modifiers such as ";5" are ignored).
std::optional<uint16_t> LetterKey(char final) {
  switch (final) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'F':
      return kKeyEnd;
    case 'Z':
      return kKeyShiftTab;
    case 'P':
      return 0x3B00;
    case 'Q':
      return 0x3C00;
    case 'R':
      return 0x3D00;
    case 'S':
      return 0x3E00;
    default:
      return std::nullopt;
  }
}

// Up to three ';'-separated numbers; false on anything else.
bool ParseNumbers(std::string_view text, int (&numbers)[3], int& count) {
  // "0;33;12" gives 0, 33, 12 and a count of 3. An empty text counts as one number, 0.
  count = 0;
  int value = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Digits are ignored once the value passes 100000, so a long run cannot overflow: "9999999"
      // stops at 999999.
      value = value > 100000 ? value : value * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && count < 2) {
      // At most two numbers are stored here, which leaves room for the last one after the loop; a
      // third ';' fails.
      numbers[count++] = value;
      value = 0;
      digits = false;
    } else {
      return false;
    }
  }
  numbers[count++] = digits ? value : 0;
  return true;
}

}  // namespace

DecodeResult TerminalDecoder::Decode(std::string_view bytes) {
  if (bytes.empty()) {
    return Incomplete();
  }
  const auto first = static_cast<unsigned char>(bytes[0]);
  switch (first) {
    case 0x1B:
      return DecodeEscape(bytes);
    case 0x0D:
    case 0x0A:
      return KeyResult(kKeyEnter, 1);
    case 0x09:
      return KeyResult(kKeyTab, 1);
    case 0x7F:
    case 0x08:
      return KeyResult(kKeyBackspace, 1);
    default:
      break;
  }
  if (first < 0x20) {
    return Skip(1);
  }
  if (first < 0x80) {
    return KeyResult(first, 1);
  }
  return DecodeUtf8Character(bytes);
}

DecodeResult TerminalDecoder::Timeout(std::string_view bytes) {
  if (!bytes.empty() && bytes[0] == 0x1B) {
    // Only the Escape is consumed; bytes after it stay and are decoded on their own. An unfinished
    // UTF-8 character is dropped whole instead.
    return KeyResult(kKeyEsc, 1);
  }
  return Skip(bytes.size());
}

DecodeResult TerminalDecoder::DecodeEscape(std::string_view bytes) {
  // A lone Escape may be the key or the start of a sequence, which only more bytes or Timeout can
  // settle.
  if (bytes.size() < 2) {
    return Incomplete();
  }
  if (bytes[1] == '[') {
    return DecodeCsi(bytes);
  }
  if (bytes[1] == 'O') {
    return DecodeSs3(bytes);
  }
  // Escape followed by anything else: the Esc key, and the next byte decodes on its own.
  return KeyResult(kKeyEsc, 1);
}

DecodeResult TerminalDecoder::DecodeSs3(std::string_view bytes) {
  if (bytes.size() < 3) {
    return Incomplete();
  }
  const std::optional<uint16_t> key = LetterKey(bytes[2]);
  return key ? KeyResult(*key, 3) : Skip(3);
}

DecodeResult TerminalDecoder::DecodeCsi(std::string_view bytes) {
  // ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final (0x40-0x7E)
  size_t at = 2;
  while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x3F) {
    ++at;
  }
  if (at >= bytes.size()) {
    return Incomplete();
  }
  const char final = bytes[at];
  const size_t consumed = at + 1;
  if (final < 0x40 || final > 0x7E) {
    // The byte that broke the sequence is not consumed. In ESC [ 1 ESC three bytes go, and the
    // second Escape can start a new sequence.
    return Skip(at);  // not a sequence after all; drop what was read
  }
  // For ESC [ 1 5 ~ `at` is 4, the parameters are "15" and five bytes are consumed, giving F5.
  const std::string_view params = bytes.substr(2, at - 2);
  if (!params.empty() && params[0] == '<') {
    return DecodeMouse(params.substr(1), final, consumed);
  }
  if (final == '~') {
    int numbers[3] = {};
    int count = 0;
    if (!ParseNumbers(params, numbers, count)) {
      return Skip(consumed);
    }
    // Only the first number counts, so "3;5~" is still Del.
    const std::optional<uint16_t> key = TildeKey(numbers[0]);
    return key ? KeyResult(*key, consumed) : Skip(consumed);
  }
  const std::optional<uint16_t> key = LetterKey(final);
  return key ? KeyResult(*key, consumed) : Skip(consumed);
}

DecodeResult TerminalDecoder::DecodeMouse(std::string_view params, char final, size_t consumed) {
  int numbers[3] = {};
  int count = 0;
  if ((final != 'M' && final != 'm') || !ParseNumbers(params, numbers, count) || count != 3) {
    return Skip(consumed);
  }
  const int code = numbers[0];
  if ((code & 64) != 0) {
    return Skip(consumed);  // the wheel
  }
  // SGR numbers buttons left 0, middle 1, right 2; the port's bits are left 0, right 1, middle 2.
  static constexpr uint8_t kButtonBit[] = {1, 4, 2, 0};
  // The low two bits name the button, and 3 means none. Modifier bits are ignored.
  const uint8_t bit = kButtonBit[code & 3];
  // Bit 32 marks motion, which reports the held buttons but must not change them.
  if ((code & 32) == 0 && bit != 0) {
    buttons_ =
        final == 'M' ? static_cast<uint8_t>(buttons_ | bit) : static_cast<uint8_t>(buttons_ & ~bit);
  }
  DecodeResult result;
  result.status = DecodeStatus::Event;
  result.consumed = consumed;
  result.event.type = EventType::Mouse;
  // Reports count cells from 1. With cells 8 pixels wide, column 10 becomes 9 * 8 + 4 = 76.
  result.event.x = (numbers[1] > 0 ? numbers[1] - 1 : 0) * cellWidth_ + cellWidth_ / 2;
  result.event.y = (numbers[2] > 0 ? numbers[2] - 1 : 0) * cellHeight_ + cellHeight_ / 2;
  result.event.buttons = buttons_;
  return result;
}

DecodeResult TerminalDecoder::DecodeUtf8Character(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0xC0 || lead >= 0xF8) {
    return Skip(1);  // no UTF-8 sequence starts with this byte
  }
  // The lead byte tells the length: 0xC3 starts two bytes, 0xE2 three and 0xF0 four.
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (bytes.size() < length) {
    return Incomplete();
  }
  size_t position = 0;
  // DecodeUtf8 moves `position`, which becomes the number of bytes consumed whether or not a key
  // results.
  const std::optional<char32_t> cp = DecodeUtf8(bytes, position);
  const std::optional<uint8_t> c = cp ? UnicodeToCp437(*cp) : std::nullopt;
  if (!c || *c < 0x20) {
    return Skip(position);  // not UTF-8, or no code page 437 form: nothing to type
  }
  return KeyResult(*c, position);
}

}  // namespace tess::display
