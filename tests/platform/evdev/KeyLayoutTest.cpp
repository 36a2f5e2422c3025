#include "desktop/evdev/KeyChordReader.h"
#include "desktop/evdev/KeyLayout.h"

#include "KeymapText.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::uint32_t kF8 = 0x77;
constexpr std::uint32_t kF9 = 0x78;

std::shared_ptr<const KeyLayout> LayoutNamed(const char* layout) {
  auto made = KeyLayout::FromText(KeymapTextOf(layout));
  EXPECT_TRUE(made) << layout;
  return made;
}

// A keymap as small as a desktop could send: Q and A swapped in the first
// group only, F8, and a comma where the US board has M.
constexpr char kSmallKeymap[] = R"(xkb_keymap {
  xkb_keycodes "small" {
    minimum = 8; maximum = 255;
    <AD01> = 24; <AC01> = 38; <AB07> = 58; <FK08> = 74;
  };
  xkb_types "small" {
    type "ONE_LEVEL" { modifiers = none; level_name[Level1] = "Any"; };
  };
  xkb_compatibility "small" { };
  xkb_symbols "small" {
    key <AD01> { symbols[Group1] = [ a ], symbols[Group2] = [ q ] };
    key <AC01> { symbols[Group1] = [ q ], symbols[Group2] = [ a ] };
    key <AB07> { [ comma ] };
    key <FK08> { [ F8 ] };
  };
};)";

struct KeyCase {
  unsigned int code;
  std::optional<std::uint32_t> virtual_key;
  const char* why;
};

void ExpectKeys(const KeyLayout& layout, std::uint32_t group, std::initializer_list<KeyCase> cases,
                const std::string& name) {
  for (const auto& c : cases) {
    EXPECT_EQ(layout.VirtualKeyOf(c.code, group), c.virtual_key)
        << name << " group " << group << ": " << c.why;
  }
}

TEST(KeyLayout, LettersFollowTheLayoutAndTheRestKeepsTheirUsPlaces) {
  ExpectKeys(*LayoutNamed("fr"), 0,
             {
                 {KEY_Q, 'A', "the French A sits where the US board has Q"},
                 {KEY_A, 'Q', "and Q where it has A"},
                 {KEY_W, 'Z', "Z and W swap too"},
                 {KEY_Z, 'W', ""},
                 {KEY_S, 'S', "a letter in the same place"},
                 {KEY_SEMICOLON, 'M', "M right of L"},
                 {KEY_M, std::nullopt, "the comma is no M: this layout has M elsewhere"},
                 {KEY_1, '1', "the digit row keeps its digits, as on Windows"},
                 {KEY_F8, kF8, ""},
                 {KEY_F24, 0x87, ""},
                 {KEY_ESC, std::nullopt, ""},
                 {KEY_LEFTCTRL, std::nullopt, "modifiers are no keys of a chord"},
             },
             "fr");
  ExpectKeys(*LayoutNamed("de"), 0, {{KEY_Y, 'Z', ""}, {KEY_Z, 'Y', ""}, {KEY_S, 'S', ""}}, "de");
  ExpectKeys(
      *LayoutNamed("ru"), 0,
      {{KEY_A, 'A', "a Cyrillic letter keeps its US place"}, {KEY_Q, 'Q', ""}, {KEY_F9, kF9, ""}},
      "ru");
}

TEST(KeyLayout, TheUsLayoutReadsAsTheUsPlacesDo) {
  const auto us = LayoutNamed("us");
  ASSERT_TRUE(us);
  for (unsigned int code = 0; code < KEY_MAX; ++code) {
    EXPECT_EQ(us->VirtualKeyOf(code, 0), KeyChordReader::VirtualKeyOf(code)) << "code " << code;
  }
}

TEST(KeyLayout, AKeymapGivenAsTextIsReadGroupByGroup) {
  const auto layout = KeyLayout::FromText(kSmallKeymap);
  ASSERT_TRUE(layout);
  ExpectKeys(*layout, 0,
             {{KEY_Q, 'A', ""},
              {KEY_A, 'Q', ""},
              {KEY_M, 'M', "a comma, and no key of this keymap has M: the US place"},
              {KEY_S, 'S', "a key the keymap lacks: the US place"},
              {KEY_F8, kF8, ""}},
             "small");
  ExpectKeys(*layout, 1, {{KEY_Q, 'Q', ""}, {KEY_A, 'A', ""}}, "small");
  ExpectKeys(*layout, 2, {{KEY_Q, 'A', "a group out of range wraps"}}, "small");
}

TEST(KeyLayout, TextThatIsNoKeymapGivesNone) {
  for (const std::string& text :
       {std::string(), std::string(1, '\0'), std::string("xkb_keymap {"),
        std::string("not a keymap"), std::string(kSmallKeymap).substr(0, 200)}) {
    EXPECT_FALSE(KeyLayout::FromText(text)) << text;
  }
}

// On a French board Ctrl with the key marked A, where the US board has Q,
// is Ctrl+A: the chord of the stop key.
TEST(KeyLayout, TheChordReaderNamesKeysByTheLayoutInUse) {
  constexpr int kDown = 1;
  KeyChordReader reader;
  reader.UseLayout({LayoutNamed("fr"), 0});
  reader.Feed(0, KEY_LEFTCTRL, kDown);
  EXPECT_EQ(reader.Feed(0, KEY_Q, kDown), (Chord{kModControl, 'A'}));
  EXPECT_EQ(reader.Feed(0, KEY_A, kDown), (Chord{kModControl, 'Q'}));

  reader.UseLayout({});
  EXPECT_EQ(reader.Feed(0, KEY_Q, kDown), (Chord{kModControl, 'Q'})) << "no layout: US places";
  EXPECT_EQ(reader.Modifiers(), kModControl) << "Ctrl held across the change";
}

}  // namespace
