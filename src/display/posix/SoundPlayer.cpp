// Linux plays no sound: the tones are cues for the operator, never needed to go on.
#include "display/Sound.h"

namespace tess::display {

void PlaySoundFor(int, int, const std::string&) {}

bool StartSoundService() {
  return false;
}

}  // namespace tess::display
