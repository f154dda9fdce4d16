// Reports on another program's top-level window, found by its class name, for the window tests
// that drive setup_tess.exe under Wine from X:
//   window_probe CLASS         prints one line: "window L T R B client L T R B close X Y visible V
//                              style S" (screen coordinates; the close button's centre, -1 -1
//                              when the window has none; S the window style, in decimal)
//   window_probe CLASS close   sends the window WM_CLOSE, as an application would
//   window_probe CLASS sysclose
//                              sends the window the close command (WM_SYSCOMMAND SC_CLOSE),
//                              which Alt+F4 becomes where the system, not the window, takes it
// Exit code 0 when the window exists, 1 when it does not, 2 for wrong usage.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// Asked of the window itself, so the answer is what a click there would do. Bounded: a window
// whose thread is busy must not hang the test.
LRESULT HitTest(HWND window, int x, int y) {
  DWORD_PTR result = HTNOWHERE;
  if (SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000,
                          &result) == 0) {
    return HTNOWHERE;
  }
  return static_cast<LRESULT>(result);
}

// The close button lies in the strip above the client area: one row across the strip's middle
// finds its columns, one column across their middle finds its rows.
POINT CloseButtonCentre(HWND window, const RECT& outer, const RECT& client) {
  POINT centre = {-1, -1};
  const int row = (outer.top + client.top) / 2;
  int left = -1;
  int right = -1;
  for (int x = outer.left; x < outer.right; ++x) {
    if (HitTest(window, x, row) == HTCLOSE) {
      left = left < 0 ? x : left;
      right = x;
    }
  }
  if (left < 0) {
    return centre;
  }
  const int column = (left + right) / 2;
  int top = -1;
  int bottom = -1;
  for (int y = outer.top; y < client.top; ++y) {
    if (HitTest(window, column, y) == HTCLOSE) {
      top = top < 0 ? y : top;
      bottom = y;
    }
  }
  centre.x = column;
  centre.y = top < 0 ? row : (top + bottom) / 2;
  return centre;
}

RECT ClientOnScreen(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  POINT corner = {0, 0};
  ClientToScreen(window, &corner);
  OffsetRect(&client, corner.x, corner.y);
  return client;
}

}  // namespace

int main(int argc, char** argv) {
  const bool close = argc == 3 && std::strcmp(argv[2], "close") == 0;
  const bool sysclose = argc == 3 && std::strcmp(argv[2], "sysclose") == 0;
  if (argc < 2 || argc > 3 || (argc == 3 && !close && !sysclose)) {
    std::fprintf(stderr, "usage: window_probe CLASS [close|sysclose]\n");
    return 2;
  }
  HWND window = FindWindowA(argv[1], nullptr);
  if (window == nullptr) {
    std::printf("no window\n");
    return 1;
  }
  if (close) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (sysclose) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  RECT outer = {};
  GetWindowRect(window, &outer);
  const RECT client = ClientOnScreen(window);
  const POINT closeButton = CloseButtonCentre(window, outer, client);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  std::printf("window %ld %ld %ld %ld client %ld %ld %ld %ld close %ld %ld visible %d style %lu\n",
              outer.left, outer.top, outer.right, outer.bottom, client.left, client.top,
              client.right, client.bottom, closeButton.x, closeButton.y,
              IsWindowVisible(window) ? 1 : 0, static_cast<unsigned long>(style));
  return 0;
}
