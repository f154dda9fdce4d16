"""Sends input to an X server through its XTEST extension (X11 and Xtst by ctypes), so that a
window receives it as real key presses and pointer events.

    DISPLAY=:N python3 xtest_send.py PAUSE ACTION ...

An action is an X keysym name ("Return", "a"), keysyms joined by "+" for a key with modifiers
held ("Shift_L+Tab"), "move:X,Y" for the pointer, or "click" for button 1. PAUSE seconds pass
after each action, so that the program under test takes them one at a time.
"""
import ctypes
import sys
import time

x = ctypes.cdll.LoadLibrary("libX11.so.6")
xtest = ctypes.cdll.LoadLibrary("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XStringToKeysym.restype = ctypes.c_ulong
display = ctypes.c_void_p(x.XOpenDisplay(None))


def key(name, down):
    code = x.XKeysymToKeycode(display, ctypes.c_ulong(x.XStringToKeysym(name.encode())))
    xtest.XTestFakeKeyEvent(display, code, down, 0)


pause = float(sys.argv[1])
for action in sys.argv[2:]:
    kind, _, arg = action.partition(":")
    if kind == "move":
        px, py = arg.split(",")
        xtest.XTestFakeMotionEvent(display, -1, int(px), int(py), 0)
    elif kind == "click":
        xtest.XTestFakeButtonEvent(display, 1, 1, 0)
        x.XFlush(display)
        time.sleep(0.05)
        xtest.XTestFakeButtonEvent(display, 1, 0, 0)
    else:
        *modifiers, name = kind.split("+")
        for modifier in modifiers:
            key(modifier, 1)
        key(name, 1)
        key(name, 0)
        for modifier in reversed(modifiers):
            key(modifier, 0)
    x.XFlush(display)
    time.sleep(pause)
x.XCloseDisplay(display)
