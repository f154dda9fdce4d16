// The window backend on Linux: an SDL2 window of the frame's pixel size showing the 16-bit
// image, keys as PC BIOS codes (typed characters as code page 437), mouse events in frame
// pixels. Like the Windows port, the close button does not close it: only the program does.
#pragma once

#include <deque>

#include "display/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace tess::display {

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(int colourBits);
  ~SdlBackend() override;

  bool Open(const ScreenRequest& request) override;
  int ColourBits() const override { return colourBits_; }
  bool HasMouse() const override { return true; }
  void Present(const Frame& frame) override;
  Event WaitEvent() override;
  bool PollEvent(Event& out) override;
  void Close() override;

 private:
  // Turns one SDL event into ours (a text input may give several); redraws on exposure.
  void Translate(const SDL_Event& event);
  void Show();

  int colourBits_;
  int width_ = 0;
  int height_ = 0;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint8_t buttons_ = 0;
  std::deque<Event> ready_;
};

// Starts SDL's video. SDL is told to leave SIGINT and SIGTERM alone: it would turn them into a
// quit event, which the window ignores (its close button does not close the program), and the
// program could then only be stopped with SIGKILL.
bool StartSdlVideo();

}  // namespace tess::display
