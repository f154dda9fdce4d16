#include "display/ddraw/win32/DirectDrawSurfaces.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "display/ddraw/Palette.h"
#include "display/ddraw/SurfaceRecovery.h"

namespace tess::display {
namespace {

using DirectDrawCreateFunction = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);

// A copy that keeps reporting "still drawing" is given up after this many tries; the next
// frame or paint draws again.
constexpr int kCopyTries = 100;
// A lock is tried again once, after the surfaces were restored.
constexpr int kLockTries = 2;

// Takes the pointer by reference so the member itself becomes null. The null checks elsewhere then
// see the surface as gone, and a second release does nothing.
template <typename Interface>
void ReleaseInterface(Interface*& pointer) {
  if (pointer != nullptr) {
    pointer->Release();
    pointer = nullptr;
  }
}

// DirectDraw checks dwSize before it accepts a description, so each one starts here, zeroed, with
// no field flagged as valid yet.
DDSURFACEDESC EmptyDescription() {
  DDSURFACEDESC description;
  ZeroMemory(&description, sizeof description);
  description.dwSize = sizeof description;
  return description;
}

// Lost and still-drawing are kept apart from plain failure because they can be cured: the first by
// restoring the surfaces, the second by trying again.
SurfaceResult ResultOf(HRESULT result) {
  if (result == DDERR_SURFACELOST) {
    return SurfaceResult::Lost;
  }
  if (result == DDERR_WASSTILLDRAWING) {
    return SurfaceResult::StillDrawing;
  }
  return SUCCEEDED(result) ? SurfaceResult::Done : SurfaceResult::Failed;
}

}  // namespace

bool DirectDrawSurfaces::Succeeded(HRESULT result, const char* step) {
  if (SUCCEEDED(result)) {
    return true;
  }
  // The longest text fits: 60 characters of step, 11 of " failed (0x", 8 hex digits, the bracket
  // and the terminator make 81 of the 96 bytes.
  char text[96];
  std::snprintf(text, sizeof text, "%.60s failed (0x%08lX)", step,
                static_cast<unsigned long>(result));
  failure_ = text;
  return false;
}

bool DirectDrawSurfaces::Create(HWND window, PresentationMode mode, const SurfaceSize& surface,
                                int imageWidth, int imageHeight) {
  Release();
  window_ = window;
  mode_ = mode;
  surface_ = surface;
  imageWidth_ = imageWidth;
  imageHeight_ = imageHeight;
  // ddraw is not a KnownDLL: from the system folder only, never from beside the program.
  library_ = std::make_unique<platform::SystemLibrary>("ddraw.dll");
  const auto create = library_->Entry<DirectDrawCreateFunction>("DirectDrawCreate");
  failure_ = create == nullptr ? "ddraw.dll or its DirectDrawCreate is missing" : "";
  bool made =
      create != nullptr && Succeeded(create(nullptr, &directDraw_, nullptr), "DirectDrawCreate");
  const bool fullScreen = mode == PresentationMode::FullScreen;
  made =
      made && Succeeded(directDraw_->SetCooperativeLevel(
                            window, fullScreen ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN : DDSCL_NORMAL),
                        "SetCooperativeLevel");
  if (made && fullScreen) {
    made = Succeeded(directDraw_->SetDisplayMode(static_cast<DWORD>(surface.width),
                                                 static_cast<DWORD>(surface.height),
                                                 static_cast<DWORD>(surface.depth)),
                     "SetDisplayMode");
  }
  made = made && CreatePrimary(window);
  if (made && format_ == SurfaceFormat::Grey8) {
    made = CreatePalette(window);
  }
  made = made && CreateImage();
  if (!made) {
    Release();
  }
  return made;
}

// Makes the surface that decides the pixel format: image_ itself in system-memory mode, the
// primary otherwise. format_ and depth_ are read from that surface, not from the requested depth,
// so a window follows whatever the desktop uses.
bool DirectDrawSurfaces::CreatePrimary(HWND window) {
  DDSURFACEDESC description = EmptyDescription();
  IDirectDrawSurface* target = nullptr;
  if (mode_ == PresentationMode::SystemMemory) {
    // Drawing goes to a surface in system memory, painted into the window with GDI. It holds
    // at least the image, whatever size the logical screen was given.
    description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    description.dwWidth = static_cast<DWORD>(std::max(surface_.width, imageWidth_));
    description.dwHeight = static_cast<DWORD>(std::max(surface_.height, imageHeight_));
    if (!Succeeded(directDraw_->CreateSurface(&description, &image_, nullptr),
                   "CreateSurface (system memory)")) {
      return false;
    }
    target = image_;
  } else {
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (!Succeeded(directDraw_->CreateSurface(&description, &primary_, nullptr),
                   "CreateSurface (primary)")) {
      return false;
    }
    target = primary_;
  }
  DDPIXELFORMAT pixels;
  ZeroMemory(&pixels, sizeof pixels);
  pixels.dwSize = sizeof pixels;
  if (!Succeeded(target->GetPixelFormat(&pixels), "GetPixelFormat")) {
    return false;
  }
  const int bits =
      (pixels.dwFlags & DDPF_PALETTEINDEXED8) != 0 ? 8 : static_cast<int>(pixels.dwRGBBitCount);
  const std::optional<SurfaceFormat> format =
      SurfaceFormatFor(bits, pixels.dwRBitMask, pixels.dwGBitMask, pixels.dwBBitMask);
  if (!format) {
    failure_ = "the surface's pixel format (" + std::to_string(bits) + " bits) is not drawn";
    return false;
  }
  format_ = *format;
  depth_ = bits;
  // The 16-bit layout: 5-6-5 when green has six bits there.
  layout565_ = pixels.dwGBitMask == 0x07E0;
  // In a window the primary is the whole desktop. The clipper, tied to the window, keeps Show's
  // copies off other windows that overlap this one.
  if (mode_ == PresentationMode::Windowed) {
    if (!Succeeded(directDraw_->CreateClipper(0, &clipper_, nullptr), "CreateClipper") ||
        !Succeeded(clipper_->SetHWnd(0, window), "IDirectDrawClipper::SetHWnd") ||
        !Succeeded(primary_->SetClipper(clipper_), "SetClipper")) {
      return false;
    }
  }
  return true;
}

// Starts from the current system palette and overwrites the grey range, where entry n becomes the
// grey of level n: entry 100 is (100, 100, 100). A grey pixel value therefore serves directly as
// its palette index.
bool DirectDrawSurfaces::CreatePalette(HWND window) {
  PALETTEENTRY entries[256];
  ZeroMemory(entries, sizeof entries);
  // The system keeps its colours in the entries the program leaves alone.
  HDC screen = GetDC(window);
  GetSystemPaletteEntries(screen, 0, 256, entries);
  ReleaseDC(window, screen);
  for (int index = kFirstGreyEntry; index <= kLastGreyEntry; ++index) {
    const BYTE level = static_cast<BYTE>(index);
    entries[index] = PALETTEENTRY{level, level, level, PC_RESERVED | PC_NOCOLLAPSE};
  }
  DWORD caps = DDPCAPS_8BIT;
  // ALLOW256 lets the program define all 256 entries. It is left out in a window, where the
  // desktop shares the palette and the system's own colours must stay.
  if (mode_ != PresentationMode::Windowed) {
    caps |= DDPCAPS_ALLOW256;
  }
  if (!Succeeded(directDraw_->CreatePalette(caps, entries, &palette_, nullptr), "CreatePalette")) {
    return false;
  }
  IDirectDrawSurface* target = primary_ != nullptr ? primary_ : image_;
  return Succeeded(target->SetPalette(palette_), "SetPalette");
}

// In system-memory mode CreatePrimary has already made image_, so just the trial lock is left to
// do. RestoreAll also calls this to replace an image that could not be restored.
bool DirectDrawSurfaces::CreateImage() {
  if (mode_ != PresentationMode::SystemMemory) {
    // An off-screen surface in the primary's own format, in system memory, so a copy to the
    // primary needs no conversion of its own and survives a video-memory loss.
    DDSURFACEDESC description = EmptyDescription();
    description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    description.dwWidth = static_cast<DWORD>(imageWidth_);
    description.dwHeight = static_cast<DWORD>(imageHeight_);
    if (!Succeeded(directDraw_->CreateSurface(&description, &image_, nullptr),
                   "CreateSurface (off-screen image)")) {
      return false;
    }
  }
  // The image must take the toolkit's drawing: lock it once now.
  DDSURFACEDESC locked = EmptyDescription();
  if (!Succeeded(image_->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr),
                 "Lock (off-screen image)")) {
    return false;
  }
  image_->Unlock(locked.lpSurface);
  return true;
}

// Order matters: the surfaces, palette and clipper go before the DirectDraw object that made them,
// the display mode is restored while that object still exists, and the library is unloaded last
// because the interfaces' code lives in it.
void DirectDrawSurfaces::Release() {
  ReleaseInterface(image_);
  ReleaseInterface(palette_);
  ReleaseInterface(clipper_);
  ReleaseInterface(primary_);
  if (directDraw_ != nullptr && mode_ == PresentationMode::FullScreen) {
    directDraw_->RestoreDisplayMode();
  }
  ReleaseInterface(directDraw_);
  library_.reset();
}

bool DirectDrawSurfaces::RemakePrimary() {
  ReleaseInterface(palette_);
  ReleaseInterface(clipper_);
  ReleaseInterface(primary_);
  const SurfaceFormat format = format_;
  const int depth = depth_;
  const bool layout565 = layout565_;
  bool made = CreatePrimary(window_);
  if (made && format_ == SurfaceFormat::Grey8) {
    made = CreatePalette(window_);
  }
  if (!made) {
    // The image keeps the format it was made in until a primary can be made again.
    ReleaseInterface(palette_);
    ReleaseInterface(clipper_);
    ReleaseInterface(primary_);
    format_ = format;
    depth_ = depth;
    layout565_ = layout565;
  }
  return made;
}

bool DirectDrawSurfaces::RestoreAll() {
  if (mode_ == PresentationMode::SystemMemory) {
    // The image is the only surface, and one that was lost cannot be made anew here.
    return image_ != nullptr &&
           (image_->IsLost() != DDERR_SURFACELOST || SUCCEEDED(image_->Restore()));
  }
  const SurfaceRepair repair = RepairSurfaces({
      [this] {
        return primary_ != nullptr &&
               (primary_->IsLost() != DDERR_SURFACELOST || SUCCEEDED(primary_->Restore()));
      },
      [this] { return RemakePrimary(); },
      [this] {
        return image_ != nullptr &&
               (image_->IsLost() != DDERR_SURFACELOST || SUCCEEDED(image_->Restore()));
      },
      [this] {
        ReleaseInterface(image_);
        return CreateImage();
      },
  });
  if (repair == SurfaceRepair::ImageGone) {
    ReleaseInterface(image_);
    return false;
  }
  return true;
}

// With no pixels there is nothing to convert, and the result just says whether an image exists.
bool DirectDrawSurfaces::Draw(const uint16_t* pixels, int width, int height) {
  if (image_ == nullptr || pixels == nullptr) {
    return image_ != nullptr;
  }
  const auto lockAndConvert = [&] {
    DDSURFACEDESC locked = EmptyDescription();
    const HRESULT result = image_->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (FAILED(result)) {
      return ResultOf(result);
    }
    // The surface may be smaller than the frame, so both directions are clipped to what the lock
    // reports.
    const int rows = std::min(height, static_cast<int>(locked.dwHeight));
    const int columns = std::min(width, static_cast<int>(locked.dwWidth));
    auto* out = static_cast<uint8_t*>(locked.lpSurface);
    for (int row = 0; row < rows; ++row) {
      // The two strides differ. The source advances by the full width in pixels even when fewer
      // columns are converted: with width 640 and 600 columns, row 1 still starts at pixel 640.
      // The target advances by lPitch, which is in bytes and may include padding.
      ConvertPixels(pixels + static_cast<size_t>(row) * static_cast<size_t>(width), columns,
                    format_, out + static_cast<size_t>(row) * locked.lPitch);
    }
    image_->Unlock(locked.lpSurface);
    return SurfaceResult::Done;
  };
  // A lock that finds the image lost: restored (or made anew), then locked once more.
  return RunWithRecovery(
      lockAndConvert, [this] { return RestoreAll(); }, kLockTries);
}

bool DirectDrawSurfaces::Show(POINT screenOrigin, int width, int height, const uint16_t* pixels) {
  if (image_ == nullptr) {
    return false;
  }
  if (mode_ == PresentationMode::SystemMemory) {
    return true;  // painted with GDI instead
  }
  if (primary_ == nullptr) {
    // An earlier repair could not make the screen's surface again: try once more, and give
    // this frame up while it still cannot.
    if (!RestoreAll() || (image_ != nullptr && !Draw(pixels, imageWidth_, imageHeight_))) {
      return false;
    }
    if (primary_ == nullptr) {
      return true;
    }
  }
  width = std::min(width, imageWidth_);
  height = std::min(height, imageHeight_);
  if (width <= 0 || height <= 0) {
    return true;
  }
  RECT source{0, 0, width, height};
  RECT target{screenOrigin.x, screenOrigin.y, screenOrigin.x + width, screenOrigin.y + height};
  const auto copy = [&] {
    if (primary_ == nullptr || image_ == nullptr) {
      return SurfaceResult::Failed;  // a repair left no screen surface: this frame is given up
    }
    return ResultOf(primary_->Blt(&target, image_, &source, DDBLT_WAIT, nullptr));
  };
  // Lost: the surfaces are given back, the image drawn again from the toolkit's, and copied anew.
  const auto recover = [&] { return RestoreAll() && Draw(pixels, imageWidth_, imageHeight_); };
  return RunWithRecovery(copy, recover, kCopyTries);
}

bool DirectDrawSurfaces::PaintWith(HDC target, int width, int height) {
  if (image_ == nullptr) {
    return false;
  }
  HDC source = nullptr;
  // The surface stays locked while its device context is out, so each successful GetDC needs the
  // ReleaseDC below before the next Draw can lock it.
  if (FAILED(image_->GetDC(&source))) {
    return false;
  }
  BitBlt(target, 0, 0, std::min(width, imageWidth_), std::min(height, imageHeight_), source, 0, 0,
         SRCCOPY);
  image_->ReleaseDC(source);
  return true;
}

void DirectDrawSurfaces::SelectPalette() {
  IDirectDrawSurface* target = primary_ != nullptr ? primary_ : image_;
  if (palette_ != nullptr && target != nullptr) {
    target->SetPalette(palette_);
  }
}

void DirectDrawSurfaces::SetPaletteEntries(int first, int count, const PALETTEENTRY* entries) {
  if (palette_ == nullptr) {
    return;
  }
  const PaletteRange range = PaletteChangeRange(first, count, mode_);
  if (range.count > 0) {
    // The range may start later than first, so the source pointer moves by the same amount: a
    // request from entry 0 cut to start at 10 reads from entries + 10.
    palette_->SetEntries(0, static_cast<DWORD>(range.first), static_cast<DWORD>(range.count),
                         const_cast<PALETTEENTRY*>(entries + (range.first - first)));
  }
}

}  // namespace tess::display
