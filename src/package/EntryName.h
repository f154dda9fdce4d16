// The rule for a record's name: a path relative to its destination directory, so that no record
// can write outside the directory its slot names.
#pragma once

#include <cstddef>

namespace tess {

constexpr size_t kMaxEntryNameLength = 128;

// True for 1 to 128 characters of backslash-separated parts, none of them empty, ending in a dot
// or a blank (Windows would drop those, so "name." names "name" and "..." may act as ".."), or a
// device name (below), no ':' (a drive or a stream) and no '/' (a second separator to Windows).
bool IsRelativeEntryName(const char* name, size_t length);

// True when one part of a name (no backslashes) is a name Windows gives a device: CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM1-COM9 or LPT1-LPT9 in any case, alone or before an extension
// ("nul.txt", "Com1.tar.gz", "conout$.log"), blanks and dots after it included ("con .txt",
// "prn."). Windows opens the device (a console for CONIN$ and CONOUT$) for such a name in any
// folder, so the file would be written to the device.
bool IsDeviceName(const char* part, size_t length);

}  // namespace tess
