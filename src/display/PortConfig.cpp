#include "display/PortConfig.h"

#include <charconv>

namespace tess::display {
namespace {

// A variable's whole value as a decimal number; anything else (unset, empty, "12px") is none.
std::optional<int> NumberOf(const std::optional<std::string>& value) {
  if (!value || value->empty()) {
    return std::nullopt;
  }
  int number = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return number;
}

bool IsOne(const std::optional<std::string>& value) {
  return NumberOf(value) == 1;
}

bool InRange(const std::optional<int>& value, int low, int high) {
  return value && *value >= low && *value <= high;
}

void ChooseDepth(const PortInputs& in, const PortVariables& vars, PortConfig& out) {
  out.requestedDepth = in.modeDepth;
  const std::optional<int> pixBits = NumberOf(vars.pixBits);
  if (pixBits == 8 || pixBits == 16) {
    out.requestedDepth = *pixBits;
    if (*pixBits != in.desktopDepth) {
      out.mode = PresentationMode::FullScreen;
    }
  }
  if (out.requestedDepth == 0 && in.desktopDepth != 8 && in.desktopDepth != 16) {
    // A desktop of 24 or 32 bits (every Windows since 8 offers nothing else) would go full
    // screen at 8 bits here, which the colour check refuses: the program could not start. Unless
    // FULLSCREEN or SYSTEMMEMORY asks for another presentation, it stays in its window with the
    // 16-bit image, converted to the desktop's format when it is drawn.
    if (IsOne(vars.fullScreen) || vars.systemMemory) {
      out.requestedDepth = 8;
      out.mode = PresentationMode::FullScreen;
    } else {
      out.requestedDepth = 16;
      out.convertsImage = true;
    }
  }
}

void ChooseWindowStyle(const PortVariables& vars, PortConfig& out) {
  if (out.mode != PresentationMode::Windowed) {
    return;
  }
  if (IsOne(vars.fullScreenWinB)) {
    out.style = kWsPopupThickFrame;
    out.exStyle = kWsExAppWindow;
  } else if (IsOne(vars.fullScreenWin)) {
    out.style = kWsPopup;
    out.exStyle = kWsExAppWindow;
  }
}

void ChooseSize(const PortInputs& in, const PortVariables& vars, PortConfig& out) {
  out.logicalWidth = in.screenWidth;
  out.logicalHeight = in.screenHeight;
  out.window = in.callerRect.left == in.callerRect.right ? in.workArea : in.callerRect;
  const std::optional<int> width = NumberOf(vars.width);
  if (InRange(width, 320, 9999)) {
    out.logicalWidth = *width;
    out.window.right = *width;
  }
  const std::optional<int> height = NumberOf(vars.height);
  if (InRange(height, 200, 9999)) {
    out.logicalHeight = *height;
    out.window.bottom = *height;
  }
}

}  // namespace

PortConfig ConfigurePort(const PortInputs& inputs, const PortVariables& variables) {
  PortConfig config;
  ChooseDepth(inputs, variables, config);
  if (IsOne(variables.fullScreen)) {
    config.mode = PresentationMode::FullScreen;
  }
  if (variables.systemMemory) {
    config.mode = PresentationMode::SystemMemory;
  }
  ChooseWindowStyle(variables, config);
  ChooseSize(inputs, variables, config);
  if (config.mode == PresentationMode::FullScreen) {
    config.window = PortRect{0, 0, config.logicalWidth, config.logicalHeight};
    config.style = kWsPopupVisible;
    config.exStyle = kWsExTopmost;
  }
  config.gdiRefresh = variables.useGdi.has_value();
  return config;
}

SurfaceSize ChooseSurfaceSize(const PortConfig& config, int modeWidth, int modeHeight,
                              int desktopDepth) {
  SurfaceSize size;
  const bool useLogical = modeWidth == 0 || modeHeight == 0;
  size.width = useLogical ? config.logicalWidth : modeWidth;
  size.height = useLogical ? config.logicalHeight : modeHeight;
  size.depth = config.requestedDepth != 0 ? config.requestedDepth : desktopDepth;
  return size;
}

}  // namespace tess::display
