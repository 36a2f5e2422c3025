#include "desktop/evdev/KeyChordReader.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kUp = 0;
constexpr int kDown = 1;
constexpr int kRepeat = 2;

constexpr std::uint32_t kF8 = 0x77;
constexpr std::uint32_t kF9 = 0x78;
constexpr std::uint32_t kS = 0x53;

struct KeyEvent {
  int keyboard;
  unsigned int code;
  int value;
};

struct SequenceCase {
  std::string name;
  std::vector<KeyEvent> events;
  std::vector<Chord> chords;
};

std::vector<Chord> Play(KeyChordReader& reader, const std::vector<KeyEvent>& events) {
  std::vector<Chord> chords;
  for (const auto& event : events) {
    if (const auto chord = reader.Feed(event.keyboard, event.code, event.value)) {
      chords.push_back(*chord);
    }
  }
  return chords;
}

std::string Show(const std::vector<Chord>& chords) {
  std::string text;
  for (const auto& chord : chords) {
    text += "(" + std::to_string(chord.modifiers) + "," + std::to_string(chord.virtual_key) + ")";
  }
  return text;
}

TEST(KeyChordReader, SequencesOfKeyEventsGiveTheseChords) {
  const std::vector<SequenceCase> cases = {
      {"plain F8, acting on the press only", {{0, KEY_F8, kDown}, {0, KEY_F8, kUp}}, {{0, kF8}}},
      {"a held key's auto-repeat acts again",
       {{0, KEY_F9, kDown}, {0, KEY_F9, kRepeat}, {0, KEY_F9, kRepeat}, {0, KEY_F9, kUp}},
       {{0, kF9}, {0, kF9}, {0, kF9}}},
      {"left Ctrl+S",
       {{0, KEY_LEFTCTRL, kDown}, {0, KEY_S, kDown}, {0, KEY_S, kUp}, {0, KEY_LEFTCTRL, kUp}},
       {{kModControl, kS}}},
      {"right Ctrl+S", {{0, KEY_RIGHTCTRL, kDown}, {0, KEY_S, kDown}}, {{kModControl, kS}}},
      {"Ctrl held on one keyboard, S pressed on another",
       {{0, KEY_LEFTCTRL, kDown}, {1, KEY_S, kDown}},
       {{kModControl, kS}}},
      {"Ctrl let go before S",
       {{0, KEY_LEFTCTRL, kDown}, {0, KEY_LEFTCTRL, kUp}, {0, KEY_S, kDown}},
       {{0, kS}}},
      {"Ctrl's own auto-repeat keeps it held and acts on nothing",
       {{0, KEY_LEFTCTRL, kDown},
        {0, KEY_LEFTCTRL, kRepeat},
        {0, KEY_LEFTCTRL, kRepeat},
        {0, KEY_S, kDown}},
       {{kModControl, kS}}},
      {"both Ctrl keys down, one let go: still held",
       {{0, KEY_LEFTCTRL, kDown},
        {0, KEY_RIGHTCTRL, kDown},
        {0, KEY_LEFTCTRL, kUp},
        {0, KEY_S, kDown}},
       {{kModControl, kS}}},
      {"Ctrl down on two keyboards, let go on one: still held",
       {{0, KEY_LEFTCTRL, kDown},
        {1, KEY_LEFTCTRL, kDown},
        {1, KEY_LEFTCTRL, kUp},
        {1, KEY_S, kDown}},
       {{kModControl, kS}}},
      {"a release from a keyboard that never pressed Ctrl changes nothing",
       {{0, KEY_LEFTCTRL, kDown}, {1, KEY_LEFTCTRL, kUp}, {0, KEY_S, kDown}},
       {{kModControl, kS}}},
      {"Shift+F8 is its own chord",
       {{0, KEY_LEFTSHIFT, kDown}, {0, KEY_F8, kDown}},
       {{kModShift, kF8}}},
      {"Ctrl+Shift+S carries both",
       {{0, KEY_RIGHTSHIFT, kDown}, {0, KEY_LEFTCTRL, kDown}, {0, KEY_S, kDown}},
       {{kModControl | kModShift, kS}}},
      {"Alt (AltGr too) and Super",
       {{0, KEY_RIGHTALT, kDown},
        {0, KEY_F9, kDown},
        {0, KEY_RIGHTALT, kUp},
        {0, KEY_LEFTMETA, kDown},
        {0, KEY_F9, kDown}},
       {{kModAlt, kF9}, {kModSuper, kF9}}},
      {"keys no chord names act on nothing",
       {{0, KEY_ESC, kDown}, {0, KEY_CAPSLOCK, kDown}, {0, KEY_KP1, kDown}, {0, BTN_LEFT, kDown}},
       {}},
      {"Caps Lock held is no modifier", {{0, KEY_CAPSLOCK, kDown}, {0, KEY_F8, kDown}}, {{0, kF8}}},
  };
  for (const auto& c : cases) {
    KeyChordReader reader;
    EXPECT_EQ(Show(Play(reader, c.events)), Show(c.chords)) << c.name;
  }
}

TEST(KeyChordReader, KeysMapToTheVirtualKeysOfWindows) {
  const struct {
    unsigned int code;
    std::optional<std::uint32_t> virtual_key;
  } cases[] = {
      {KEY_A, 0x41},           {KEY_S, 0x53},
      {KEY_Z, 0x5A},           {KEY_Q, 0x51},
      {KEY_0, 0x30},           {KEY_1, 0x31},
      {KEY_9, 0x39},           {KEY_F1, 0x70},
      {KEY_F8, 0x77},          {KEY_F9, 0x78},
      {KEY_F10, 0x79},         {KEY_F11, 0x7A},
      {KEY_F12, 0x7B},         {KEY_F24, 0x87},
      {KEY_ESC, std::nullopt}, {KEY_LEFTCTRL, std::nullopt},
      {KEY_KP0, std::nullopt}, {BTN_LEFT, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyChordReader::VirtualKeyOf(c.code), c.virtual_key) << "code " << c.code;
  }
}

// State learnt without events (a keyboard opened with Ctrl down, the state
// after the kernel dropped events) moves the modifiers but never acts.
TEST(KeyChordReader, SettledKeysMoveTheStateWithoutActing) {
  KeyChordReader reader;
  reader.Settle(0, KEY_LEFTCTRL, true);
  reader.Settle(0, KEY_F8, true);
  EXPECT_EQ(reader.Modifiers(), kModControl);
  EXPECT_EQ(Show(Play(reader, {{1, KEY_S, kDown}})), Show({{kModControl, kS}}));

  reader.Settle(0, KEY_LEFTCTRL, false);
  EXPECT_EQ(reader.Modifiers(), 0u);
}

TEST(KeyChordReader, AKeyboardForgottenNoLongerHoldsItsModifiers) {
  KeyChordReader reader;
  Play(reader, {{0, KEY_LEFTCTRL, kDown}, {0, KEY_LEFTSHIFT, kDown}, {1, KEY_RIGHTCTRL, kDown}});
  reader.Forget(0);
  EXPECT_EQ(reader.Modifiers(), kModControl) << "the other keyboard's Ctrl stays";
  reader.Forget(1);
  EXPECT_EQ(Show(Play(reader, {{2, KEY_S, kDown}})), Show({{0, kS}}));
}

}  // namespace
