#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/KeyChordReader.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>
#include <vector>

namespace {

using Ids = std::vector<std::uint16_t>;

TEST(ChordHotKeys, IdsComeFromARunningCountAndNamesKeepTheirId) {
  ChordHotKeys keys;
  const std::uint16_t one = keys.NewAtom("1");
  const std::uint16_t two = keys.NewAtom("2");
  EXPECT_EQ(one, 0xC000);
  EXPECT_EQ(two, 0xC001);
  EXPECT_EQ(keys.NewAtom("1"), one) << "a name asked for again";

  keys.ReleaseAtom(one);
  const std::uint16_t again = keys.NewAtom("1");
  EXPECT_NE(again, one) << "a released id is not handed out again at once";
  EXPECT_NE(again, two);
}

TEST(ChordHotKeys, TheCountGoesRoundPastIdsStillInUse) {
  ChordHotKeys keys;
  const std::uint16_t kept = keys.NewAtom("kept");
  std::set<std::uint16_t> seen;
  // One full round of 0x4000 ids, each released at once; the next is the one
  // after the id still held.
  for (int i = 0; i < 0x4000; ++i) {
    const std::uint16_t id = keys.NewAtom("passing");
    EXPECT_GE(id, 0xC000);
    keys.ReleaseAtom(id);
    seen.insert(id);
  }
  EXPECT_FALSE(seen.contains(kept));
  EXPECT_EQ(seen.size(), 0x3FFFu) << "every id but the held one, once";
}

TEST(ChordHotKeys, RegisteredChordsAreFoundByTheirExactModifiers) {
  ChordHotKeys keys;
  const std::uint16_t f8 = keys.NewAtom("1");
  const std::uint16_t ctrl_s = keys.NewAtom("11");
  EXPECT_TRUE(keys.Register(f8, 0, kVirtualKeyF8));
  EXPECT_TRUE(keys.Register(ctrl_s, kModControl, kVirtualKeyS));

  const struct {
    const char* what;
    Chord chord;
    Ids ids;
  } cases[] = {
      {"F8", {0, kVirtualKeyF8}, {f8}},
      {"Shift+F8", {kModShift, kVirtualKeyF8}, {}},
      {"Ctrl+F8", {kModControl, kVirtualKeyF8}, {}},
      {"Ctrl+S", {kModControl, kVirtualKeyS}, {ctrl_s}},
      {"S", {0, kVirtualKeyS}, {}},
      {"Ctrl+Alt+S", {kModControl | kModAlt, kVirtualKeyS}, {}},
      {"Ctrl+A", {kModControl, kVirtualKeyA}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys.IdsOf(c.chord), c.ids) << c.what;
  }
}

TEST(ChordHotKeys, RegisteringAgainReplacesAndUnregisteringForgets) {
  ChordHotKeys keys;
  const std::uint16_t id = keys.NewAtom("1");
  const std::uint16_t other = keys.NewAtom("2");
  keys.Register(id, 0, kVirtualKeyF8);
  keys.Register(other, 0, kVirtualKeyF8);
  EXPECT_EQ(keys.IdsOf({0, kVirtualKeyF8}), (Ids{id, other})) << "one chord, two ids";

  keys.Register(id, kModControl, kVirtualKeyA);
  EXPECT_EQ(keys.IdsOf({0, kVirtualKeyF8}), Ids{other});
  EXPECT_EQ(keys.IdsOf({kModControl, kVirtualKeyA}), Ids{id});

  keys.Unregister(id);
  EXPECT_EQ(keys.IdsOf({kModControl, kVirtualKeyA}), Ids{});
  // Windows' no-repeat flag is no modifier.
  keys.Register(id, kModControl | 0x4000, kVirtualKeyS);
  EXPECT_EQ(keys.IdsOf({kModControl, kVirtualKeyS}), Ids{id});
}

// A source that binds keys elsewhere (the desktop portal) learns the set from
// here, and hears each change.
TEST(ChordHotKeys, ASourceSeesTheRegisteredSetAndEachChange) {
  ChordHotKeys keys;
  std::vector<std::size_t> sizes;
  keys.OnChange([&] { sizes.push_back(keys.Registered().size()); });
  const std::uint16_t f8 = keys.NewAtom("1");
  const std::uint16_t ctrl_a = keys.NewAtom("12");
  keys.Register(f8, 0, kVirtualKeyF8);
  keys.Register(ctrl_a, kModControl, kVirtualKeyA);
  EXPECT_EQ(keys.Registered().at(ctrl_a), (Chord{kModControl, kVirtualKeyA}));
  keys.Unregister(f8);
  keys.Unregister(f8);
  keys.ReleaseAtom(f8);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2, 1})) << "no change, no call";
}

// The form's four keys, from key events to ids, as the pump joins them.
TEST(ChordHotKeys, TheFormsKeysFromKeyEvents) {
  ChordHotKeys keys;
  const std::uint16_t f8 = keys.NewAtom("1");
  const std::uint16_t f9 = keys.NewAtom("2");
  const std::uint16_t ctrl_s = keys.NewAtom("11");
  const std::uint16_t ctrl_a = keys.NewAtom("12");
  keys.Register(f8, 0, kVirtualKeyF8);
  keys.Register(f9, 0, kVirtualKeyF9);
  keys.Register(ctrl_s, kModControl, kVirtualKeyS);
  keys.Register(ctrl_a, kModControl, kVirtualKeyA);

  const struct {
    int keyboard;
    unsigned int code;
    int value;
  } events[] = {
      {0, KEY_F8, 1}, {0, KEY_F8, 0},        {0, KEY_LEFTSHIFT, 1}, {0, KEY_F8, 1},
      {0, KEY_F8, 0}, {0, KEY_LEFTSHIFT, 0}, {1, KEY_RIGHTCTRL, 1}, {0, KEY_S, 1},
      {0, KEY_S, 2},  {0, KEY_S, 0},         {0, KEY_A, 1},         {1, KEY_RIGHTCTRL, 0},
      {0, KEY_A, 1},  {0, KEY_F9, 1},
  };
  KeyChordReader reader;
  Ids delivered;
  for (const auto& event : events) {
    if (const auto chord = reader.Feed(event.keyboard, event.code, event.value)) {
      const Ids ids = keys.IdsOf(*chord);
      delivered.insert(delivered.end(), ids.begin(), ids.end());
    }
  }
  EXPECT_EQ(delivered, (Ids{f8, ctrl_s, ctrl_s, ctrl_a, f9}));
}

}  // namespace
