#include "display/terminal/posix/TerminalBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "display/terminal/posix/TerminalState.h"
#include "platform/RunEnd.h"

namespace tess::display {
namespace {

// How long the rest of an escape sequence may take to arrive before a lone Escape is the key.
constexpr int kSequenceWaitMs = 40;

}  // namespace

TerminalBackend::TerminalBackend(int colourBits)
    : colourBits_(colourBits), renderer_(OffersTrueColour(std::getenv("COLORTERM"))) {}

TerminalBackend::~TerminalBackend() {
  Close();
}

bool TerminalBackend::Open(const ScreenRequest& request) {
  const int columns = request.columns;
  const int rows = request.rows;
  fd_ = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    std::fprintf(stderr, "setup_tess: the terminal display needs a terminal\n");
    return false;
  }
  columns_ = columns;
  rows_ = rows;
  if (!TerminalFits()) {
    std::fprintf(stderr, "setup_tess needs a terminal of at least %dx%d characters\n", columns,
                 rows);
    platform::EndRun(platform::kExitFailure);
  }
  if (!EnterRawTerminal(fd_)) {
    std::fprintf(stderr, "setup_tess: cannot switch the terminal to raw input\n");
    close(fd_);
    fd_ = -1;
    return false;
  }
  open_ = true;
  if (columns > 0 && rows > 0) {
    decoder_ = TerminalDecoder(request.width / columns, request.height / rows);
  }
  return true;
}

bool TerminalBackend::TerminalFits() const {
  winsize size{};
  return ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col >= columns_ && size.ws_row >= rows_;
}

void TerminalBackend::Present(const Frame& frame) {
  if (!open_) {
    return;
  }
  const size_t count = static_cast<size_t>(frame.columns) * static_cast<size_t>(frame.rows);
  lastCells_.assign(frame.cells, frame.cells == nullptr ? frame.cells : frame.cells + count);
  lastFrame_ = frame;
  lastFrame_.cells = lastCells_.data();
  // A redraw after a resize comes later, from a copy: the pixels too when the cells need them.
  if (renderer_.UsesPixels() && frame.pixels != nullptr) {
    lastPixels_.assign(frame.pixels,
                       frame.pixels + static_cast<size_t>(frame.width) * frame.height);
    lastFrame_.pixels = lastPixels_.data();
  } else {
    lastFrame_.pixels = nullptr;
  }
  if (TakeResize()) {
    RedrawAfterResize();
  } else if (!tooSmall_) {
    Write(renderer_.Render(lastFrame_));
  }
}

void TerminalBackend::RedrawAfterResize() {
  Write("\x1b[0m\x1b[2J");
  renderer_.Invalidate();
  // A terminal made smaller than the screen would show a cropped, garbled screen: it gets the
  // size it needs instead, and the screen again once it is large enough. Keys still work.
  tooSmall_ = !TerminalFits();
  if (tooSmall_) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "\x1b[Hsetup_tess needs a terminal of at least %dx%d characters", columns_,
                  rows_);
    Write(line);
  } else if (!lastCells_.empty()) {
    Write(renderer_.Render(lastFrame_));
  }
}

Event TerminalBackend::WaitEvent() {
  Event event;
  while (!NextEvent(-1, event)) {
    if (!open_) {
      // The terminal went away (hung up): nobody can answer any more.
      platform::EndRun(platform::kExitFailure);
    }
  }
  return event;
}

bool TerminalBackend::PollEvent(Event& out) {
  return open_ && NextEvent(0, out);
}

bool TerminalBackend::NextEvent(int timeoutMs, Event& out) {
  for (;;) {
    DecodeResult result = decoder_.Decode(pending_);
    if (result.status == DecodeStatus::Incomplete && !pending_.empty() &&
        !ReadInput(kSequenceWaitMs)) {
      result = decoder_.Timeout(pending_);
    }
    if (result.status != DecodeStatus::Incomplete) {
      pending_.erase(0, result.consumed);
      // A click on the size message would land on a field the operator cannot see.
      if (result.status == DecodeStatus::Event &&
          !(tooSmall_ && result.event.type == EventType::Mouse)) {
        out = result.event;
        return true;
      }
      continue;
    }
    if (pending_.empty() && !ReadInput(timeoutMs)) {
      return false;
    }
  }
}

bool TerminalBackend::ReadInput(int timeoutMs) {
  for (;;) {
    if (TakeResize()) {
      RedrawAfterResize();
    }
    pollfd wait{fd_, POLLIN, 0};
    const int ready = poll(&wait, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) {
      continue;  // a resize: redraw and go on waiting
    }
    if (ready <= 0) {
      return false;
    }
    char buffer[256];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      Close();
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
    return true;
  }
}

void TerminalBackend::Write(const std::string& bytes) {
  size_t done = 0;
  while (open_ && done < bytes.size()) {
    const ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return;
    }
    done += static_cast<size_t>(wrote);
  }
}

void TerminalBackend::Close() {
  if (fd_ < 0) {
    return;
  }
  LeaveRawTerminal();
  close(fd_);
  fd_ = -1;
  open_ = false;
}

}  // namespace tess::display
