// Plays the port's sounds with the multimedia library's play-sound function.
#include <windows.h>

#include <mmsystem.h>

#include "display/Sound.h"

namespace tess::display {

void PlaySoundFor(int frequency, int duration, const std::string& programDirectory) {
  const SoundChoice sound = ChooseSound(frequency, duration);
  if (sound.kind == SoundKind::None) {
    return;
  }
  const DWORD wait = sound.waits ? SND_SYNC : SND_ASYNC;
  // SND_NODEFAULT: a missing sound plays nothing rather than the default beep, and never stops
  // the program.
  if (sound.kind == SoundKind::SystemSound) {
    PlaySoundA(sound.name, nullptr, SND_ALIAS | SND_NODEFAULT | wait);
    return;
  }
  const std::string path = programDirectory + sound.name;
  const DWORD byName = sound.byFileName ? SND_FILENAME : 0;
  PlaySoundA(path.c_str(), nullptr, byName | SND_NODEFAULT | wait);
}

}  // namespace tess::display
