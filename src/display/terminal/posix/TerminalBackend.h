// The terminal backend: the frame's text cells drawn in the terminal in colour, keys and the
// mouse (xterm SGR reports) read from it in raw mode. The terminal is given back as it was on
// every way out: Close, exit, and SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <string>
#include <vector>

#include "display/Backend.h"
#include "display/terminal/TerminalInput.h"
#include "display/terminal/TerminalRender.h"

namespace tess::display {

class TerminalBackend : public Backend {
 public:
  explicit TerminalBackend(int colourBits);
  ~TerminalBackend() override;

  // A terminal smaller than the cells ends the program with code 1 after one line saying the
  // size it needs; no terminal at all (no /dev/tty) fails. One shrunk later shows that line
  // until it is large enough again.
  bool Open(const ScreenRequest& request) override;
  int ColourBits() const override { return colourBits_; }
  bool HasMouse() const override { return true; }
  void Present(const Frame& frame) override;
  Event WaitEvent() override;
  bool PollEvent(Event& out) override;
  void Close() override;

 private:
  // Reads what the terminal sent; -1 waits without limit. False when nothing came in time.
  bool ReadInput(int timeoutMs);
  // The next event from what was read, waiting at most `timeoutMs` for more bytes.
  bool NextEvent(int timeoutMs, Event& out);
  // Clears the terminal and draws the last frame, or the size it needs when it is too small.
  void RedrawAfterResize();
  bool TerminalFits() const;
  void Write(const std::string& bytes);

  int colourBits_;
  int fd_ = -1;
  bool open_ = false;
  int columns_ = 0;
  int rows_ = 0;
  bool tooSmall_ = false;  // shrunk below the screen since it opened
  TerminalDecoder decoder_{8, 14};
  TerminalRenderer renderer_;
  std::string pending_;
  std::vector<Cell> lastCells_;
  Frame lastFrame_;
};

}  // namespace tess::display
