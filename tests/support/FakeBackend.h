// A backend for tests: events pushed by the test, frames kept for inspection. When a modal
// wait finds no event left it counts the overrun and answers Escape, so a test whose keys run
// short fails on its expectations instead of hanging.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "display/Backend.h"

namespace tess::testing {

class FakeBackend : public display::Backend {
 public:
  explicit FakeBackend(int colourBits = 16, bool mouse = true)
      : colourBits_(colourBits), mouse_(mouse) {}

  // Test side.
  void PushKey(uint16_t key) {
    display::Event event;
    event.key = key;
    events.push_back(event);
  }
  void PushKeys(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys) {
      PushKey(key);
    }
  }
  void PushText(const std::string& text) {
    for (char c : text) {
      PushKey(static_cast<uint8_t>(c));
    }
  }
  void PushClick(int x, int y) {
    display::Event press;
    press.type = display::EventType::Mouse;
    press.x = x;
    press.y = y;
    press.buttons = 1;
    events.push_back(press);
    display::Event release = press;
    release.buttons = 0;
    events.push_back(release);
  }
  // The text of one row of the last frame's cells.
  std::string Row(int row) const { return RowOf(cells, row); }
  // The same for the frame that was on the screen at the last modal wait: a box closed since
  // is still there.
  std::string WaitRow(int row) const { return RowOf(waitCells, row); }
  int WaitRowShowing(const std::string& text) const {
    for (int row = 0; row < rows && !waitCells.empty(); ++row) {
      if (WaitRow(row).find(text) != std::string::npos) {
        return row;
      }
    }
    return -1;
  }
  display::Cell CellAt(int column, int row) const {
    return cells[static_cast<size_t>(row * columns + column)];
  }
  uint16_t PixelAt(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

  // Backend side.
  bool Open(const display::ScreenRequest& request) override {
    opened = request;
    openedTitle = request.title;
    width = request.width;
    height = request.height;
    columns = request.columns;
    rows = request.rows;
    open = openSucceeds;
    return openSucceeds;
  }
  int ColourBits() const override { return colourBits_; }
  bool HasMouse() const override { return mouse_; }
  void Present(const display::Frame& frame) override {
    ++presents;
    pixels.assign(frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height);
    cells.assign(frame.cells, frame.cells + static_cast<size_t>(frame.columns) * frame.rows);
  }
  display::Event WaitEvent() override {
    ++waits;
    waitCells = cells;
    if (events.empty()) {
      ++overruns;
      display::Event escape;
      escape.key = 0x011B;
      return escape;
    }
    display::Event event = events.front();
    events.pop_front();
    return event;
  }
  bool PollEvent(display::Event& out) override {
    if (polled.empty()) {
      return false;
    }
    out = polled.front();
    polled.pop_front();
    return true;
  }
  bool FullScreen() const override { return fullScreen; }
  void Sound(int frequency, int duration) override { sounds.emplace_back(frequency, duration); }
  void Close() override {
    open = false;
    ++closes;
    if (closeCounter != nullptr) {
      ++*closeCounter;
    }
  }

  std::deque<display::Event> events;  // for modal waits
  std::deque<display::Event> polled;  // for the keyboard poll
  bool openSucceeds = true;
  bool fullScreen = false;
  std::vector<std::pair<int, int>> sounds;  // frequency, duration
  bool open = false;
  std::string openedTitle;
  display::ScreenRequest opened;
  int width = 0, height = 0, columns = 0, rows = 0;
  int presents = 0, waits = 0, overruns = 0, closes = 0;
  int* closeCounter = nullptr;  // counts closes beyond the backend's own life
  std::vector<uint16_t> pixels;
  std::vector<display::Cell> cells;
  std::vector<display::Cell> waitCells;

 private:
  std::string RowOf(const std::vector<display::Cell>& frame, int row) const {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      text.push_back(
          static_cast<char>(frame[static_cast<size_t>(row * columns + column)].character));
    }
    return text;
  }

  int colourBits_;
  bool mouse_;
};

}  // namespace tess::testing
