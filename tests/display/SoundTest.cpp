/*
 * Checks which sound ChooseSound picks for a frequency and a duration, and how it is to be played.
 */
#include <gtest/gtest.h>

#include "display/Sound.h"

namespace tess::display {
namespace {

TEST(Sound, TableOfTones) {
  struct Case {
    int frequency;
    int duration;
    SoundKind kind;
    const char* name;
    bool byFileName;
    bool waits;
  };
  // Neighbouring rows pin the limits, so both numbers matter exactly. At frequency 1500, duration
  // 50 gives chime50.wav and 49 gives chime5.wav. At duration 5, 750 is silent while 751 plays
  // chime10r.wav; 750 with duration 6 is no longer silent and falls to chime5.wav.
  const Case cases[] = {
      {1500, 50, SoundKind::WaveFile, "chime50.wav", true, true},
      {1500, 400, SoundKind::WaveFile, "chime50.wav", true, true},
      {1500, 1, SoundKind::SystemSound, "SystemExclamation", false, true},
      {1500, 5, SoundKind::WaveFile, "chime10.wav", true, false},
      {1191, 5, SoundKind::None, nullptr, false, false},
      {1001, 5, SoundKind::None, nullptr, false, false},
      {750, 5, SoundKind::None, nullptr, false, false},
      {751, 5, SoundKind::WaveFile, "chime10r.wav", true, false},
      {1500, 49, SoundKind::WaveFile, "chime5.wav", false, false},
      {1500, 2, SoundKind::WaveFile, "chime5.wav", false, false},
      {750, 6, SoundKind::WaveFile, "chime5.wav", false, false},
      {751, 50, SoundKind::WaveFile, "chime5.wav", false, false},
      {440, 5, SoundKind::WaveFile, "chime5.wav", false, false},
  };
  for (const Case& c : cases) {
    const SoundChoice sound = ChooseSound(c.frequency, c.duration);
    EXPECT_EQ(sound.kind, c.kind) << c.frequency << "/" << c.duration;
    // A silent choice must carry a null name; the others are compared as text, since equal names
    // need not share a pointer.
    if (c.name == nullptr) {
      EXPECT_EQ(sound.name, nullptr);
    } else {
      EXPECT_STREQ(sound.name, c.name) << c.frequency << "/" << c.duration;
    }
    EXPECT_EQ(sound.byFileName, c.byFileName) << c.frequency << "/" << c.duration;
    EXPECT_EQ(sound.waits, c.waits) << c.frequency << "/" << c.duration;
  }
}

}  // namespace
}  // namespace tess::display
