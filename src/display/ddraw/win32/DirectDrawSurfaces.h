// The DirectDraw half of the Windows window: the DirectDraw object, the primary surface (or the
// system-memory surface), the clipper, the 8-bit palette and the off-screen image in the
// surface's format that the toolkit's 5-6-5 image is converted into. Only the window calls it.
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <cstdint>
#include <memory>
#include <string>

#include "display/PortConfig.h"
#include "display/ddraw/PixelConversion.h"
#include "platform/win32/SystemLibrary.h"

namespace tess::display {

class DirectDrawSurfaces {
 public:
  DirectDrawSurfaces() = default;
  ~DirectDrawSurfaces() { Release(); }
  DirectDrawSurfaces(const DirectDrawSurfaces&) = delete;
  DirectDrawSurfaces& operator=(const DirectDrawSurfaces&) = delete;

  // The whole set-up, for a window of the given mode and an image of imageWidth x imageHeight:
  // the DirectDraw object and its cooperative level (and display mode), the primary surface (with a
  // clipper in a window, a palette at 8 bits), and the off-screen image, locked once. False, with
  // everything released, when any of these fails.
  bool Create(HWND window, PresentationMode mode, const SurfaceSize& surface, int imageWidth,
              int imageHeight);
  void Release();
  // What failed in Create, for the line on standard error.
  const std::string& Failure() const { return failure_; }
  bool Ready() const { return image_ != nullptr; }

  SurfaceFormat Format() const { return format_; }
  bool Layout565() const { return layout565_; }
  int Depth() const { return depth_; }

  // Converts the toolkit's image into the off-screen image. False when the surfaces were lost
  // and could not be given back (the caller ends the program).
  bool Draw(const uint16_t* pixels, int width, int height);
  // Copies the off-screen image to the screen at `screenOrigin` (the client area's top-left in
  // screen coordinates), `width` x `height` pixels of it. Lost surfaces are restored, or made
  // anew as at start-up when they will not restore (after a display-mode change), and the image
  // is drawn again from `pixels`; false only when the image cannot be made again.
  bool Show(POINT screenOrigin, int width, int height, const uint16_t* pixels);
  // Paints the off-screen image into a device context with GDI (system-memory mode and
  // WM_PAINT where a DirectDraw copy cannot be used).
  bool PaintWith(HDC target, int width, int height);

  bool HasPalette() const { return palette_ != nullptr; }
  // WM_QUERYNEWPALETTE / WM_PALETTECHANGED: the palette is selected into the primary again.
  void SelectPalette();
  // Sets palette entries; in windowed mode clamped to the program's entries 10 to 245.
  void SetPaletteEntries(int first, int count, const PALETTEENTRY* entries);

 private:
  bool CreatePrimary(HWND window);
  bool CreatePalette(HWND window);
  bool CreateImage();
  // Lost surfaces given back as SurfaceRepair says; false only when the image is gone.
  bool RestoreAll();
  bool RemakePrimary();
  bool Succeeded(HRESULT result, const char* step);

  std::unique_ptr<platform::SystemLibrary> library_;
  HWND window_ = nullptr;
  PresentationMode mode_ = PresentationMode::Windowed;
  SurfaceSize surface_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  SurfaceFormat format_ = SurfaceFormat::Rgb565;
  bool layout565_ = true;
  int depth_ = 0;
  IDirectDraw* directDraw_ = nullptr;
  IDirectDrawSurface* primary_ = nullptr;
  IDirectDrawClipper* clipper_ = nullptr;
  IDirectDrawPalette* palette_ = nullptr;
  IDirectDrawSurface* image_ = nullptr;
  std::string failure_;
};

}  // namespace tess::display
