/*
 * Maps a tone's frequency and duration to a sound by comparing exact values; only the first case
 * takes a range. The cases do not overlap, so just the final return depends on its place.
 */
#include "display/Sound.h"

namespace tess::display {

SoundChoice ChooseSound(int frequency, int duration) {
  if (frequency == 1500 && duration >= 50) {
    return {SoundKind::WaveFile, "chime50.wav", true, true};
  }
  if (frequency == 1500 && duration == 1) {
    return {SoundKind::SystemSound, "SystemExclamation", false, true};
  }
  if (frequency == 1500 && duration == 5) {
    return {SoundKind::WaveFile, "chime10.wav", true, false};
  }
  // Silent at duration 5 only: 750 for 6 falls through to chime5.wav.
  if ((frequency == 1191 || frequency == 1001 || frequency == 750) && duration == 5) {
    return {SoundKind::None, nullptr, false, false};
  }
  if (frequency == 751 && duration == 5) {
    return {SoundKind::WaveFile, "chime10r.wav", true, false};
  }
  // The catch-all is played without the file-name flag, as the port always did.
  return {SoundKind::WaveFile, "chime5.wav", false, false};
}

}  // namespace tess::display
