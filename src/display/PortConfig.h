// The configuration of the Windows display port when it opens its window: presentation mode,
// depth, window style and rectangle, from the port's environment variables applied in their
// fixed order. Pure, so the order can be tested without a window.
#pragma once

#include <cstdint>

#include "display/Settings.h"

namespace tess::display {

enum class PresentationMode { Windowed, FullScreen, SystemMemory };

struct PortRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PortRect&) const = default;
};

constexpr uint32_t kWsOverlappedWindow = 0x00CF0000;
constexpr uint32_t kWsPopupThickFrame = 0x80040000;
constexpr uint32_t kWsPopup = 0x80000000;
constexpr uint32_t kWsPopupVisible = 0x90000000;
constexpr uint32_t kWsExAppWindow = 0x00040000;
constexpr uint32_t kWsExTopmost = 0x00000008;

// What the port knows before it reads its variables.
struct PortInputs {
  int modeDepth = 0;     // the toolkit's mode word's depth; 0 when it asks for none
  int desktopDepth = 0;  // bits per pixel of the desktop
  int screenWidth = 0;
  int screenHeight = 0;
  PortRect callerRect;  // left == right: use the work area
  PortRect workArea;
};

struct PortConfig {
  int requestedDepth = 0;  // 0: none requested, the desktop's depth is used
  PresentationMode mode = PresentationMode::Windowed;
  uint32_t style = kWsOverlappedWindow;
  uint32_t exStyle = 0;
  int logicalWidth = 0;
  int logicalHeight = 0;
  PortRect window;
  bool gdiRefresh = false;  // "USEGDI"
  // The desktop has neither 8 nor 16 bits and nothing asked for a depth: the 16-bit image is
  // converted to the desktop's format when it is drawn.
  bool convertsImage = false;
};

PortConfig ConfigurePort(const PortInputs& inputs, const PortVariables& variables);

struct SurfaceSize {
  int width = 0;
  int height = 0;
  int depth = 0;
};

// The surface: the mode word's size (0 = the logical screen's), the requested depth or else the
// desktop's.
SurfaceSize ChooseSurfaceSize(const PortConfig& config, int modeWidth, int modeHeight,
                              int desktopDepth);

}  // namespace tess::display
