#include "display/terminal/posix/TerminalState.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tess::display {
namespace {

// Alternate screen, cursor hidden, mouse presses, drags and SGR coordinates, screen cleared.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

int g_fd = -1;
termios g_saved;
termios g_raw;
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_resized = 0;
bool g_handlersInstalled = false;

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd, bytes, size);
    if (wrote <= 0) {
      return;
    }
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
}

void OnStopSignal(int signalNumber) {
  LeaveRawTerminal();
  // Then die of the signal as if we had never caught it, so the parent sees why.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnResize(int) {
  g_resized = 1;
}

// Ctrl-Z: give the shell its terminal back, stop, and take the terminal again when continued
// (and draw everything anew: the shell has written over the screen meanwhile).
void OnSuspend(int) {
  const bool wasActive = g_active != 0;
  LeaveRawTerminal();
  signal(SIGTSTP, SIG_DFL);
  // The handler runs with SIGTSTP blocked; let it through so the stop happens here and now.
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);
  // Continued here.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnSuspend;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  if (wasActive && tcsetattr(g_fd, TCSAFLUSH, &g_raw) == 0) {
    g_active = 1;
    WriteAll(g_fd, kEnter, sizeof kEnter - 1);
    g_resized = 1;
  }
}

void InstallHandlers() {
  if (g_handlersInstalled) {
    return;
  }
  g_handlersInstalled = true;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kStopSignals) {
    sigaction(signalNumber, &action, nullptr);
  }
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = OnSuspend;
  sigaction(SIGTSTP, &action, nullptr);
  // exit() from anywhere (end of keys, a failed start) must give the terminal back too.
  std::atexit(LeaveRawTerminal);
}

}  // namespace

bool EnterRawTerminal(int fd) {
  termios settings;
  if (tcgetattr(fd, &settings) != 0) {
    return false;
  }
  g_saved = settings;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  g_raw = settings;
  g_fd = fd;
  InstallHandlers();
  if (tcsetattr(fd, TCSAFLUSH, &settings) != 0) {
    return false;
  }
  g_active = 1;
  WriteAll(fd, kEnter, sizeof kEnter - 1);
  return true;
}

void LeaveRawTerminal() {
  if (!g_active) {
    return;
  }
  g_active = 0;
  WriteAll(g_fd, kLeave, sizeof kLeave - 1);
  tcsetattr(g_fd, TCSAFLUSH, &g_saved);
}

bool TakeResize() {
  if (!g_resized) {
    return false;
  }
  g_resized = 0;
  return true;
}

}  // namespace tess::display
