#include "desktop/chords/ShortcutTrigger.h"

#include <gtest/gtest.h>

namespace {

// The portal binds keys by these texts; a wrong one binds nothing.
TEST(ShortcutTrigger, TheWindowsKeysInTheDesktopsNotation) {
  const struct {
    Chord chord;
    const char* trigger;
  } rows[] = {
      {{0, kVirtualKeyF8}, "F8"},
      {{0, kVirtualKeyF9}, "F9"},
      {{kModControl, kVirtualKeyS}, "CTRL+s"},
      {{kModControl, kVirtualKeyA}, "CTRL+a"},
      {{0, 0x87}, "F24"},
      {{kModControl | kModShift | kModAlt | kModSuper, '7'}, "CTRL+ALT+SHIFT+LOGO+7"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ShortcutTrigger(row.chord), row.trigger);
  }
}

}  // namespace
