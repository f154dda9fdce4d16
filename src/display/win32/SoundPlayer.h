// The play-sound function the Windows port calls for its tones, and the way a test puts a
// recorder of its own in its place (the system's plays into a sound device nobody can read).
#pragma once

#include <windows.h>

namespace tess::display {

using PlaySoundFunction = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

// Every later tone goes to `play`; null gives the system's back.
void ReplacePlaySound(PlaySoundFunction play);

}  // namespace tess::display
