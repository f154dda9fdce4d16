/*
 * Turns a title and a text into a centred message box and shows it in one of two ways.
 * LayOutPrompt wraps the text and works out the width and the button's place, and BuildPrompt
 * makes a field of each line and of the button. RunPrompt then waits in the menu window's modal
 * loop, while ShowPromptFor draws the box and polls events until its time is up.
 */
#include "toolkit/Prompt.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "toolkit/Display.h"
#include "toolkit/MenuWindow.h"

namespace tess::toolkit {

namespace {

constexpr std::string_view kOk = " Ok ";
constexpr std::chrono::milliseconds kHoldPoll{20};

// Splits one line of text into pieces of at most `width` characters, breaking after a blank
// where one is near enough.
void WrapLine(std::string_view line, size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    // The search starts at index `width` itself, so a blank just past the last allowed character
    // counts: at width 8, "Continue now" is cut at 8 into "Continue" and "now", and the blank is
    // dropped.
    size_t cut = line.rfind(' ', width);
    // A cut at 0 would give an empty piece, so a leading blank as the sole break is treated like
    // no blank at all.
    if (cut == std::string_view::npos || cut == 0) {
      cut = width;
    }
    out.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
    if (!line.empty() && line.front() == ' ') {
      line.remove_prefix(1);
    }
  }
  // The rest goes out even when empty, so a blank line in the text keeps its row.
  out.emplace_back(line);
}

}  // namespace

PromptLayout LayOutPrompt(std::string_view title, std::string_view text, int maxWidth) {
  PromptLayout layout;
  // The floor of 8 also keeps WrapLine going: a width of 0 would cut nothing off a long word and
  // loop for ever.
  const size_t textWidth = static_cast<size_t>(std::max(maxWidth - 2, 8));
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    WrapLine(text.substr(start, end == std::string_view::npos ? end : end - start), textWidth,
             layout.lines);
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  size_t widest = 0;
  for (const std::string& line : layout.lines) {
    widest = std::max(widest, line.size());
  }
  // For "Mouse Driver not found !" (24 characters), no title and a `maxWidth` of 78, the width is
  // 26, the button's row 1 and its column (26 - 4) / 2 = 11.
  const int wanted = std::max({static_cast<int>(widest) + 2, static_cast<int>(title.size()) + 2,
                               static_cast<int>(kOk.size()) + 2});
  layout.width = std::min(wanted, std::max(maxWidth, static_cast<int>(kOk.size()) + 2));
  layout.okRow = static_cast<int>(layout.lines.size());
  layout.okColumn = (layout.width - 4) / 2;
  return layout;
}

namespace {

// The box with its lines and its Ok button, centred; returns the button's field.
int BuildPrompt(MenuWindow& box, Display& display, std::string_view title, std::string_view text) {
  const PromptLayout layout = LayOutPrompt(title, text, display.Columns() - 2);
  for (size_t row = 0; row < layout.lines.size(); ++row) {
    FieldDef line;
    line.row = static_cast<int>(row);
    line.column = 1;
    line.width = static_cast<int>(layout.lines[row].size());
    line.recordLength = line.width;
    line.selectable = false;
    box.SetFieldText(box.AddField(line), layout.lines[row]);
  }
  FieldDef ok;
  ok.row = layout.okRow;
  ok.column = layout.okColumn;
  ok.width = static_cast<int>(kOk.size());
  ok.recordLength = ok.width;
  ok.kind = FieldKind::Button;
  const int okField = box.AddField(ok);
  box.SetFieldText(okField, kOk);
  box.SetColours(kPromptColour, kPromptColour, kPromptButtonSelected);
  box.SetBorder(kPromptColour);
  box.SetTitle(title);
  box.SetSize(layout.width, layout.okRow + 1);
  box.Center();
  box.SetMouse(display.HasMouse());
  box.GotoField(okField);
  return okField;
}

}  // namespace

int RunPrompt(Display& display, std::string_view title, std::string_view text) {
  MenuWindow box(display);
  const int okField = BuildPrompt(box, display, title, text);
  box.SetSoundOnOpen(true);
  // Go returns the chosen field's number plus 1, and 0 for Escape.
  return box.Go() == okField + 1 ? 1 : 0;
}

void ShowPromptFor(Display& display, std::string_view title, std::string_view text,
                   int milliseconds) {
  MenuWindow box(display);
  BuildPrompt(box, display, title, text);
  box.Draw();
  // The window stays serviced while the box is up; keys pressed meanwhile are dropped, as in
  // long work.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    display::Event event;
    while (display.PollEvent(event)) {
    }
    // Tested after the queue is drained, so even a time of 0 draws the box and empties the queue
    // once.
    if (std::chrono::steady_clock::now() >= end) {
      return;
    }
    std::this_thread::sleep_for(kHoldPoll);
  }
}

}  // namespace tess::toolkit
