// The sound service: the toolkit asks for a tone by frequency and duration; the port plays one
// of the wave files beside the program, a system sound, or nothing.
#pragma once

#include <string>

namespace tess::display {

enum class SoundKind { None, WaveFile, SystemSound };

struct SoundChoice {
  SoundKind kind = SoundKind::None;
  const char* name = nullptr;  // "chime50.wav", "SystemExclamation", ...
  bool byFileName = false;     // played with the file-name flag
  bool waits = false;          // true: returns when the sound has finished
};

SoundChoice ChooseSound(int frequency, int duration);

// Plays the sound for the tone from `programDirectory` (with its trailing separator). A missing
// wave file or a machine without sound plays nothing and never stops the program. On Linux it
// plays nothing.
void PlaySoundFor(int frequency, int duration, const std::string& programDirectory);

// Loads what playing needs (Windows: the multimedia library, from the system folder) when the
// display starts, so a library that cannot be had is known then, not at the first sound.
// False when sounds cannot be played; the program goes on without them.
bool StartSoundService();

}  // namespace tess::display
