// opc_Prompt: a bordered box with a title, a text and one button " Ok " on the row below the
// text, centred on the screen, waiting until Ok is chosen or the box is escaped. Texts too
// wide for the screen are wrapped at blanks (or cut inside a word that alone is too wide), so
// that nothing of a message is lost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Colour.h"

namespace tess::toolkit {

class Display;

constexpr Attribute kPromptColour = 0x70;          // black on light grey
constexpr Attribute kPromptButtonSelected = 0x4F;  // white on red

struct PromptLayout {
  std::vector<std::string> lines;  // at column 1 of rows 0, 1, ...
  int width = 0;                   // inner width in cells
  int okRow = 0;
  int okColumn = 0;
};

// `maxWidth` is the widest inner width the screen allows.
PromptLayout LayOutPrompt(std::string_view title, std::string_view text, int maxWidth);

// 1 when Ok was chosen, 0 when the box was escaped.
int RunPrompt(Display& display, std::string_view title, std::string_view text);

// The same box drawn for `milliseconds`, then gone without waiting for anyone: what an unattended
// run shows of a box. The window is kept serviced meanwhile.
void ShowPromptFor(Display& display, std::string_view title, std::string_view text,
                   int milliseconds);

}  // namespace tess::toolkit
