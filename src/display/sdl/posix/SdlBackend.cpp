#include "display/sdl/posix/SdlBackend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/CodePage437.h"
#include "display/sdl/VideoDrivers.h"
#include "display/sdl/posix/SdlKeys.h"
#include "platform/RunEnd.h"

namespace tess::display {
namespace {

// The bits are the program's, not SDL's numbering: left 1, right 2, middle 4. Other buttons give
// 0, which leaves the held-button mask unchanged.
uint8_t ButtonBit(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

Event KeyEvent(uint16_t key) {
  Event event;
  event.type = EventType::Key;
  event.key = key;
  return event;
}

}  // namespace

bool StartSdlVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  // When no display answers, SDL falls back to a driver that draws nowhere and never sends an
  // event: the program would show nothing and wait for keys for ever. Such a driver is taken
  // only when SDL_VIDEODRIVER names it.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && IsHeadlessVideoDriver(driver) &&
      !VideoDriverNamed(std::getenv("SDL_VIDEODRIVER"), driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError(
        "no display answers (SDL would fall back to its \"%s\" driver, which shows nothing)",
        driver);
    return false;
  }
  return true;
}

SdlBackend::SdlBackend(int colourBits) : colourBits_(colourBits) {}

SdlBackend::~SdlBackend() {
  Close();
}

bool SdlBackend::Open(const ScreenRequest& request) {
  // X11 names a window's class from this setting when the window is made; one the user set
  // stays theirs.
  if (!request.className.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", request.className.c_str(), 0);
  }
  if (!StartSdlVideo()) {
    std::fprintf(stderr, "setup_tess: no window can be opened: %s\n", SDL_GetError());
    return false;
  }
  // Set only after a successful start, so that Close balances SDL_InitSubSystem with exactly one
  // SDL_QuitSubSystem.
  videoStarted_ = true;
  const int width = request.width;
  const int height = request.height;
  width_ = width;
  height_ = height;
  // The program's texts are code page 437; SDL wants UTF-8.
  const std::string utf8Title = Cp437ToUtf8(request.title);
  window_ = SDL_CreateWindow(utf8Title.c_str(), request.left, request.top, width, height,
                             SDL_WINDOW_SHOWN);
  // A 16-bit screen of a few hundred thousand pixels needs no graphics card, and the software
  // renderer starts at once on any X server, virtual ones included.
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    // Keeps mouse positions in frame pixels even where the desktop scales the window.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
  }
  // Each step runs only if the one before it worked, so a null texture stands for a failure of
  // window, renderer or texture. The error is printed before Close, whose SDL calls could replace
  // it.
  if (texture_ == nullptr) {
    std::fprintf(stderr, "setup_tess: no window can be opened: %s\n", SDL_GetError());
    Close();
    return false;
  }
  // Typed characters arrive only as SDL_TEXTINPUT events, which need text input switched on.
  SDL_StartTextInput();
  return true;
}

void SdlBackend::Present(const Frame& frame) {
  // The texture has the size given to Open, so a frame of another size is dropped rather than read
  // with the wrong row length.
  if (texture_ == nullptr || frame.pixels == nullptr || frame.width != width_ ||
      frame.height != height_) {
    return;
  }
  // The pitch is in bytes and RGB565 takes two per pixel: a row of 640 pixels is 1280 bytes.
  SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.width * 2);
  Show();
}

// Draws from the texture alone, so an exposed window can be repainted without a new frame.
void SdlBackend::Show() {
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

Event SdlBackend::WaitEvent() {
  // Loops because an SDL event such as a window move may queue nothing.
  while (ready_.empty()) {
    SDL_Event event;
    if (window_ == nullptr || SDL_WaitEvent(&event) == 0) {
      std::fprintf(stderr, "setup_tess: the window is gone: %s\n", SDL_GetError());
      platform::EndRun(platform::kExitFailure);
    }
    Translate(event);
  }
  const Event next = ready_.front();
  ready_.pop_front();
  return next;
}

bool SdlBackend::PollEvent(Event& out) {
  SDL_Event event;
  // Stops at the first SDL event that yields something; later ones stay in SDL's queue for the
  // next call.
  while (ready_.empty() && window_ != nullptr && SDL_PollEvent(&event) != 0) {
    Translate(event);
  }
  if (ready_.empty()) {
    return false;
  }
  out = ready_.front();
  ready_.pop_front();
  return true;
}

void SdlBackend::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // Keys that type a character have no code here and queue nothing; their text input event
      // supplies them, so no letter is entered twice.
      if (auto key = BiosCodeForSdlKey(event.key.keysym.sym, event.key.keysym.mod)) {
        ready_.push_back(KeyEvent(*key));
      }
      break;
    case SDL_TEXTINPUT: {
      std::string cp437;
      std::string_view text(event.text.text);
      // The loop has no step of its own: DecodeUtf8 moves `at` past each character.
      for (size_t at = 0; at < text.size();) {
        const std::optional<char32_t> cp = DecodeUtf8(text, at);
        const std::optional<uint8_t> c = cp ? UnicodeToCp437(*cp) : std::nullopt;
        // Codes below 0x20 would be mistaken for control keys, and characters outside code page
        // 437 are dropped.
        if (c && *c >= 0x20) {
          ready_.push_back(KeyEvent(*c));
        }
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      Event mouse;
      mouse.type = EventType::Mouse;
      if (event.type == SDL_MOUSEMOTION) {
        mouse.x = event.motion.x;
        mouse.y = event.motion.y;
      } else {
        const uint8_t bit = ButtonBit(event.button.button);
        // The mask carries over between events: left down gives 1, right down as well gives 3, and
        // releasing left leaves 2. Motion events report this same mask.
        buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? static_cast<uint8_t>(buttons_ | bit)
                                                     : static_cast<uint8_t>(buttons_ & ~bit);
        mouse.x = event.button.x;
        mouse.y = event.button.y;
      }
      mouse.buttons = buttons_;
      ready_.push_back(mouse);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED && texture_ != nullptr) {
        Show();
      }
      break;
    default:
      break;  // SDL_QUIT among them: the close button does not close the program's window
  }
}

// Safe to repeat, since each handle is cleared once released. The texture goes before its
// renderer, because destroying a renderer frees its textures too.
void SdlBackend::Close() {
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
  }
}

}  // namespace tess::display
