// The display port: what the toolkit hands a backend (its off-screen image and its text cells) and
// what a backend hands back (keys and mouse events). The toolkit never asks a backend for anything
// but input and its colour depth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tess::display {

// One text cell of the screen: a code page 437 character and its colour attribute (high nibble
// background, low nibble foreground, 16-colour palette).
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0xF0;
};

// The whole screen as the toolkit drew it. `pixels` is RGB 5-6-5, `width` x `height`, row after
// row; `cells` is `columns` x `rows` row after row, the text layer the terminal backend shows.
struct Frame {
  int width = 0;
  int height = 0;
  const uint16_t* pixels = nullptr;
  int columns = 0;
  int rows = 0;
  const Cell* cells = nullptr;
};

// What the program asks of its screen. The title is code page 437 text; the class name and the
// desktop position of the window's top-left corner concern only backends that open a window.
struct ScreenRequest {
  std::string title;
  std::string className;
  int left = 0;
  int top = 0;
  int width = 0;  // the frame's pixels
  int height = 0;
  int columns = 0;  // the frame's cells
  int rows = 0;
};

enum class EventType { Key, Mouse };

struct Event {
  EventType type = EventType::Key;
  // Keys: PC BIOS code, scan code in the high byte and character in the low byte (Enter 0x1C0D,
  // Escape 0x011B, F1 0x3B00); typed characters carry their code page 437 character.
  uint16_t key = 0;
  // Mouse: position in pixels of the frame, buttons bit 0 left, 1 right, 2 middle.
  int x = 0;
  int y = 0;
  uint8_t buttons = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens a screen for frames of the request's size.
  virtual bool Open(const ScreenRequest& request) = 0;
  virtual int ColourBits() const = 0;  // 16; 8 when DDRAW_PIXBITS=8 asks for it
  virtual bool HasMouse() const = 0;
  virtual void Present(const Frame& frame) = 0;
  // A modal wait: blocks until the next event. When no input can ever come (a key script that
  // has run out) the backend writes "end of keys" to the transcript, closes and ends the program
  // with exit code 3.
  virtual Event WaitEvent() = 0;
  // The keyboard poll of long work: never blocks; false when nothing is pending. Scripted keys
  // are never seen here.
  virtual bool PollEvent(Event& out) = 0;
  virtual void Close() = 0;
  // Whether the screen covers the whole desktop in a display mode of its own; the program
  // refuses to run so, as it refuses 256 colours. Only the Windows window can.
  virtual bool FullScreen() const { return false; }
  // A tone the toolkit sounds (a key that does nothing, a message box opening): the Windows
  // window plays its wave file or system sound; the other backends play nothing.
  virtual void Sound(int /*frequency*/, int /*duration*/) {}
};

}  // namespace tess::display
