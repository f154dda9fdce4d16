// The Windows port's tones when their wave files are missing: each is asked of the play-sound
// function so that a missing file plays nothing (never the default sound, which would be played
// in its place and, for the tones that wait, hold the program while it plays), and the program
// goes on to the next tone.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <string>
#include <vector>

#include "display/Sound.h"
#include "display/win32/SoundPlayer.h"

namespace tess::display {
namespace {

struct Call {
  std::string sound;
  DWORD flags;
};
std::vector<Call> calls;

// Answers as the system does for a wave file that is not there.
BOOL WINAPI MissingFile(LPCSTR sound, HMODULE, DWORD flags) {
  calls.push_back({sound != nullptr ? sound : "", flags});
  return FALSE;
}

TEST(Sound, AMissingWaveFileStopsNothing) {
  struct Case {
    int frequency;
    int duration;
    const char* sound;  // as asked for, "" for no call
    DWORD kind;         // SND_FILENAME, SND_ALIAS or 0 (the catch-all)
    bool waits;
  };
  const std::string folder = "c:\\no such directory\\";
  const Case cases[] = {
      {1500, 50, "c:\\no such directory\\chime50.wav", SND_FILENAME, true},
      {1500, 1, "SystemExclamation", SND_ALIAS, true},
      {1500, 5, "c:\\no such directory\\chime10.wav", SND_FILENAME, false},
      {751, 5, "c:\\no such directory\\chime10r.wav", SND_FILENAME, false},
      {440, 5, "c:\\no such directory\\chime5.wav", 0, false},
      {1191, 5, "", 0, false},
  };
  ReplacePlaySound(&MissingFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frequency) + "/" + std::to_string(c.duration));
    calls.clear();
    PlaySoundFor(c.frequency, c.duration, folder);
    if (*c.sound == '\0') {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sound, c.sound);
    EXPECT_NE(calls[0].flags & SND_NODEFAULT, 0u) << "a missing sound would play the default";
    EXPECT_EQ(calls[0].flags & (SND_FILENAME | SND_ALIAS), c.kind);
    EXPECT_EQ((calls[0].flags & SND_ASYNC) == 0, c.waits);
  }
  ReplacePlaySound(nullptr);
  // And the system's own, with the files missing: every tone returns.
  for (const Case& c : cases) {
    PlaySoundFor(c.frequency, c.duration, folder);
  }
}

}  // namespace
}  // namespace tess::display
