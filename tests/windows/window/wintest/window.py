"""The installer's window seen from X: found by its title, keys and clicks sent with xdotool
(XTEST, real key presses), pictures taken with ImageMagick's import."""
import subprocess
import time
from pathlib import Path

from . import picture
from .session import Failure

TITLE = "Tesselora Installer"

# TESS_KEYS names as X key names; "text" is typed.
_KEYSYMS = {"Enter": "Return", "Esc": "Escape", "ShiftTab": "shift+Tab",
            "Backspace": "BackSpace", "Del": "Delete"}


def keysym(name):
    return _KEYSYMS.get(name, name)


class Probe:
    """window_probe.exe, run in the program's prefix on the same display."""

    def __init__(self, wine_run, probe, display):
        self.command = [wine_run, f"--display={display}", "--", probe, TITLE]

    def run(self, *arguments):
        return subprocess.run(self.command + list(arguments), capture_output=True, text=True,
                              timeout=120)

    def window(self):
        """{"window": (l, t, r, b), "client": ..., "close": (x, y), "visible": v, "style": s},
        or None when the program has no window."""
        result = self.run()
        if result.returncode == 1:
            return None
        words = result.stdout.split()
        if result.returncode != 0 or len(words) != 17:
            raise Failure(f"window_probe failed ({result.returncode}): {result.stdout}"
                          f"{result.stderr}")
        numbers = [int(w) for w in words if w.lstrip("-").isdigit()]
        return {"window": tuple(numbers[0:4]), "client": tuple(numbers[4:8]),
                "close": tuple(numbers[8:10]), "visible": numbers[10], "style": numbers[11]}


class Window:
    """The X window of the installer's window. Wine draws its frame and caption (the tests
    ask it to manage its windows, see cases.py), so the X window is the whole window and the
    client area lies at an offset inside it, which the probe reports."""

    def __init__(self, xvfb, folder, exact):
        self.xvfb = xvfb
        self.folder = Path(folder)
        self.exact = exact
        self.id = None
        self.area = None  # (left, top, right, bottom) inside the X window; None: all of it

    def find(self, title=f"^{TITLE}$", timeout=30):
        """The X window whose title matches (each Wine window outside a virtual desktop is a
        top-level X window of its own; a virtual desktop is one X window)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xvfb.run("xdotool", "search", "--name", title, check=False)
            ids = found.split()
            if ids:
                self.id = ids[0]
                return self.id
            time.sleep(0.1)
        raise Failure(f"no X window titled {title!r} on {self.xvfb.display} within {timeout} s:\n"
                      + self.xvfb.run("xwininfo", "-root", "-tree", check=False))

    def geometry(self):
        """(x, y, width, height) of the X window, from xwininfo."""
        info = self.xvfb.run("xwininfo", "-id", self.id)
        values = {}
        for line in info.splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def focus(self):
        if self.id is not None:
            self.xvfb.run("xdotool", "windowfocus", "--sync", self.id, check=False)

    def send(self, keys):
        for key in keys:
            if key.startswith('"'):
                self.xvfb.run("xdotool", "type", "--delay", "40", key[1:-1])
            else:
                self.xvfb.run("xdotool", "key", "--delay", "40", keysym(key))

    def click(self, x, y):
        self.xvfb.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def capture(self, name):
        path = self.folder / f"wine-{name}.png"
        self.xvfb.run("import", "-window", self.id, str(path))
        if self.area is None:
            return picture.load(path)
        left, top, right, bottom = self.area
        return picture.load(path).crop(left, top, right - left, bottom - top)

    def use_client_area(self, found):
        """From the probe's rectangles (screen coordinates): capture the client area only."""
        wl, wt = found["window"][0:2]
        cl, ct, cr, cb = found["client"]
        self.area = (cl - wl, ct - wt, cr - wl, cb - wt)

    def expect(self, name, problem_of, timeout=20):
        """Waits until `problem_of(picture of the client area)` finds nothing wrong: the frame
        may reach the X server a little after the transcript line that announced it."""
        deadline = time.monotonic() + timeout
        while True:
            shown = self.capture(name)
            problem = problem_of(shown)
            if problem is None:
                return shown
            if time.monotonic() >= deadline:
                raise Failure(f"screen {name!r}: {problem}\n  window: {shown.path}")
            time.sleep(0.2)

    def expect_screen(self, name, expected, timeout=20):
        """Waits until the window shows the picture at its client area's top-left corner."""
        def problem_of(shown):
            if shown.width < expected.width or shown.height < expected.height:
                return (f"the window's client area is {shown.width}x{shown.height}, smaller "
                        f"than the screen's {expected.width}x{expected.height}")
            problem = picture.differences(
                expected, shown.crop(0, 0, expected.width, expected.height), self.exact)
            return None if problem is None else f"{problem}\n  Linux build: {expected.path}"
        return self.expect(name, problem_of, timeout)
