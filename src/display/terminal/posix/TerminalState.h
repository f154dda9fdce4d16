// The terminal's saved settings, kept where a signal handler can put them back. One terminal
// per process: these are facts of the process, like its controlling terminal itself.
#pragma once

namespace tess::display {

// Saves the terminal's settings, switches it to raw input (signals still on, so Ctrl-C stops
// the program, Ctrl-Z suspends it with the terminal given back) and to the alternate screen
// with the mouse reports on. False when `fd` is no terminal.
bool EnterRawTerminal(int fd);
// Puts everything back; safe to call more than once, and from a signal handler.
void LeaveRawTerminal();
// True once the terminal was resized (or the program continued after Ctrl-Z) since the last
// call: the whole screen must be drawn again.
bool TakeResize();

}  // namespace tess::display
