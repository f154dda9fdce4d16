// Plays the port's sounds with the multimedia library's play-sound function. winmm is not a
// KnownDLL, so it is loaded from the system folder when the display starts instead of imported.
#include <windows.h>

#include <mmsystem.h>

#include "display/Sound.h"
#include "display/win32/SoundPlayer.h"
#include "platform/win32/SystemLibrary.h"

namespace tess::display {
namespace {

PlaySoundFunction replacement = nullptr;

PlaySoundFunction PlaySoundEntry() {
  if (replacement != nullptr) {
    return replacement;
  }
  static const platform::SystemLibrary winmm("winmm.dll");
  static const PlaySoundFunction entry = winmm.Entry<PlaySoundFunction>("PlaySoundA");
  return entry;
}

}  // namespace

void ReplacePlaySound(PlaySoundFunction play) {
  replacement = play;
}

bool StartSoundService() {
  return PlaySoundEntry() != nullptr;
}

void PlaySoundFor(int frequency, int duration, const std::string& programDirectory) {
  const SoundChoice sound = ChooseSound(frequency, duration);
  if (sound.kind == SoundKind::None) {
    return;
  }
  const PlaySoundFunction play = PlaySoundEntry();
  if (play == nullptr) {
    return;  // a Windows without the multimedia library plays nothing
  }
  const DWORD wait = sound.waits ? SND_SYNC : SND_ASYNC;
  // SND_NODEFAULT: a missing sound plays nothing rather than the default beep, and never stops
  // the program.
  if (sound.kind == SoundKind::SystemSound) {
    play(sound.name, nullptr, SND_ALIAS | SND_NODEFAULT | wait);
    return;
  }
  const std::string path = programDirectory + sound.name;
  const DWORD byName = sound.byFileName ? SND_FILENAME : 0;
  play(path.c_str(), nullptr, byName | SND_NODEFAULT | wait);
}

}  // namespace tess::display
