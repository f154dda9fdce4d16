/*
 * Checks the decoder that turns raw terminal bytes into key and mouse events. Decode looks at the
 * start of the bytes and answers with an event, a skip or a request for more, along with how many
 * bytes it used up; Timeout settles an unfinished start when nothing follows. Mouse button states
 * live in the decoder between calls, so the order of mouse reports matters.
 */
#include <gtest/gtest.h>

#include "display/KeyNames.h"
#include "display/terminal/TerminalInput.h"

namespace tess::display {
namespace {

TEST(TerminalInput, KeysAndTheirSequences) {
  struct Case {
    const char* bytes;
    uint16_t key;
    size_t consumed;
  };
  // The numbers before ~ have gaps: 15 is F5, but F6 is 17. A modifier after the semicolon is
  // dropped, so 1;5A is plain Up. Escape before x consumes 1 byte only, which leaves the x for the
  // next call.
  const Case cases[] = {
      {"\r", kKeyEnter, 1},
      {"\n", kKeyEnter, 1},
      {"\t", kKeyTab, 1},
      {"\x7f", kKeyBackspace, 1},
      {"\x08", kKeyBackspace, 1},
      {"a", 'a', 1},
      {" ", ' ', 1},
      {"\x1b[A", kKeyUp, 3},
      {"\x1b[B", kKeyDown, 3},
      {"\x1b[C", kKeyRight, 3},
      {"\x1b[D", kKeyLeft, 3},
      {"\x1bOA", kKeyUp, 3},
      {"\x1b[H", kKeyHome, 3},
      {"\x1b[F", kKeyEnd, 3},
      {"\x1bOH", kKeyHome, 3},
      {"\x1b[1~", kKeyHome, 4},
      {"\x1b[4~", kKeyEnd, 4},
      {"\x1b[7~", kKeyHome, 4},
      {"\x1b[8~", kKeyEnd, 4},
      {"\x1b[3~", kKeyDel, 4},
      {"\x1b[Z", kKeyShiftTab, 3},
      {"\x1bOP", 0x3B00, 3},
      {"\x1bOS", 0x3E00, 3},
      {"\x1b[11~", 0x3B00, 5},
      {"\x1b[15~", 0x3F00, 5},
      {"\x1b[17~", 0x4000, 5},
      {"\x1b[21~", kKeyF10, 5},
      {"\x1b[1;5A", kKeyUp, 6},
      {"\x1b[3;2~", kKeyDel, 6},
      {"\xc3\xa9", 0x82, 2},       // é typed as its code page 437 letter
      {"\xe2\x95\x94x", 0xC9, 3},  // ╔
      {"\x1bx", kKeyEsc, 1},       // Escape, then x on its own
  };
  for (const Case& c : cases) {
    TerminalDecoder decoder(8, 14);
    const DecodeResult result = decoder.Decode(c.bytes);
    // The message starts after the first byte, so that a failing case does not print a raw ESC to
    // the terminal.
    ASSERT_EQ(result.status, DecodeStatus::Event) << c.bytes + 1;
    EXPECT_EQ(result.event.type, EventType::Key);
    EXPECT_EQ(result.event.key, c.key) << c.bytes + 1;
    EXPECT_EQ(result.consumed, c.consumed) << c.bytes + 1;
  }
}

TEST(TerminalInput, UnfinishedSequencesWaitAndALoneEscapeIsTheKey) {
  TerminalDecoder decoder(8, 14);
  for (const char* start : {"\x1b", "\x1b[", "\x1b[1", "\x1b[<0;3", "\xc3", "\xe2\x95"}) {
    EXPECT_EQ(decoder.Decode(start).status, DecodeStatus::Incomplete) << start + 1;
  }
  // ESC alone may be the key or the start of a sequence; only the timeout can tell. Half a UTF-8
  // letter has no such second meaning and is dropped.
  const DecodeResult esc = decoder.Timeout("\x1b");
  EXPECT_EQ(esc.status, DecodeStatus::Event);
  EXPECT_EQ(esc.event.key, kKeyEsc);
  EXPECT_EQ(esc.consumed, 1u);
  EXPECT_EQ(decoder.Timeout("\xc3").status, DecodeStatus::Skipped);
}

TEST(TerminalInput, BytesWithoutMeaningAreSkipped) {
  TerminalDecoder decoder(8, 14);
  struct Case {
    const char* bytes;
    size_t consumed;
  };
  // A skip still reports its length, so that the caller can move past it. Known sequences go as a
  // whole; 0xFF and a stray continuation byte such as 0x80 cost one byte each.
  const Case cases[] = {
      {"\x01", 1},                             // Ctrl-A
      {"\x1b[2~", 4},                          // Insert
      {"\x1b[99~", 5},     {"\x1b[?1;2c", 7},  // a device report
      {"\xe2\x82\xac", 3},                     // the euro sign has no code page 437 form
      {"\xff", 1},         {"\x80", 1},       {"\x1b[<64;1;1M", 10},  // the wheel
  };
  for (const Case& c : cases) {
    const DecodeResult result = decoder.Decode(c.bytes);
    EXPECT_EQ(result.status, DecodeStatus::Skipped) << c.bytes + 1;
    EXPECT_EQ(result.consumed, c.consumed) << c.bytes + 1;
  }
}

TEST(TerminalInput, SgrMouseReportsBecomePixelPositionsAndButtonStates) {
  // One decoder for all steps: a report names only the button that changed, and the others are
  // remembered from earlier reports.
  TerminalDecoder decoder(8, 14);
  struct Step {
    const char* bytes;
    int x;
    int y;
    uint8_t buttons;
  };
  // Positions are cell centres, with cells of 8 by 14 pixels: column 11 gives 10 * 8 + 4 = 84, row
  // 3 gives 2 * 14 + 7 = 35. Report codes 0, 1 and 2 are left, middle and right, but the state
  // bits are 1, 4 and 2. Adding 32 marks movement; a final M is a press, m a release.
  const Step steps[] = {
      {"\x1b[<0;1;1M", 4, 7, 1},      // left pressed in the top left cell
      {"\x1b[<32;11;3M", 84, 35, 1},  // dragged to column 11, row 3
      {"\x1b[<2;11;3M", 84, 35, 3},   // right pressed as well
      {"\x1b[<0;11;3m", 84, 35, 2},   // left released
      {"\x1b[<2;11;3m", 84, 35, 0},  {"\x1b[<1;80;40M", 636, 553, 4},  // middle
  };
  for (const Step& s : steps) {
    const DecodeResult result = decoder.Decode(s.bytes);
    ASSERT_EQ(result.status, DecodeStatus::Event) << s.bytes + 1;
    EXPECT_EQ(result.event.type, EventType::Mouse);
    EXPECT_EQ(result.event.x, s.x) << s.bytes + 1;
    EXPECT_EQ(result.event.y, s.y) << s.bytes + 1;
    EXPECT_EQ(result.event.buttons, s.buttons) << s.bytes + 1;
    EXPECT_EQ(result.consumed, std::string_view(s.bytes).size());
  }
}

}  // namespace
}  // namespace tess::display
