#include "program/qt/WaylandKeymap.h"

#include "KeymapText.h"
#include "StandInCompositor.h"
#include "ToolkitConnection.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <string>

namespace {

std::optional<std::uint32_t> KeyOf(WaylandKeymap& keymap, unsigned int code) {
  const ActiveLayout active = keymap.Active();
  return active.keys ? active.keys->VirtualKeyOf(code, active.group) : std::nullopt;
}

// Each keymap comes with a file descriptor, open in this process until its
// event is handled.
std::size_t OpenFiles() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Qt's loop as the program runs it, going idle between events, for a while.
void RunTheLoop() {
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
}

using WaylandKeymapTest = StandInCompositorTest;

TEST_F(WaylandKeymapTest, TheKeymapComesWithTheKeyboardAndIsFollowedWhenItChanges) {
  compositor_.SetKeymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, KeymapTextOf("fr"));
  ToolkitConnection connection(compositor_);
  WaylandKeymap keymap(connection.get());
  ASSERT_TRUE(connection.Until([&] { return keymap.Active().keys != nullptr; }));
  EXPECT_EQ(compositor_.Keyboards(), 1);
  EXPECT_EQ(KeyOf(keymap, KEY_Q), 'A');
  EXPECT_EQ(KeyOf(keymap, KEY_A), 'Q');

  compositor_.SetKeymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, KeymapTextOf("us,fr"));
  EXPECT_TRUE(connection.Until([&] { return KeyOf(keymap, KEY_Q) == 'Q'; }))
      << "a keymap sent later replaces the first";
  compositor_.SetGroup(1);
  EXPECT_TRUE(connection.Until([&] { return keymap.Active().group == 1; }));
  EXPECT_EQ(KeyOf(keymap, KEY_Q), 'A') << "the second layout of the keymap";
}

// The keys then read by their US places, and the next good keymap counts again.
TEST_F(WaylandKeymapTest, AKeymapThatCannotBeReadLeavesTheLayoutUnknown) {
  const struct {
    const char* name;
    std::uint32_t format;
    std::string text;
  } cases[] = {
      {"no keymap", WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, KeymapTextOf("fr")},
      {"text that is no keymap", WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, "xkb_keymap { nonsense"},
      {"an empty file", WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, ""},
  };
  compositor_.SetKeymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, KeymapTextOf("fr"));
  ToolkitConnection connection(compositor_);
  WaylandKeymap keymap(connection.get());
  ASSERT_TRUE(connection.Until([&] { return KeyOf(keymap, KEY_Q) == 'A'; }));
  for (const auto& c : cases) {
    compositor_.SetKeymap(c.format, c.text);
    EXPECT_TRUE(connection.Until([&] { return keymap.Active().keys == nullptr; })) << c.name;
    compositor_.SetKeymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, KeymapTextOf("fr"));
    EXPECT_TRUE(connection.Until([&] { return KeyOf(keymap, KEY_Q) == 'A'; })) << c.name;
  }
}

// Where the portal brings the keys, the keyboards are never read, and
// neither is the layout: what the compositor sends is still taken.
TEST_F(WaylandKeymapTest, WhatComesIsTakenWhetherOrNotTheKeysAreRead) {
  compositor_.SetKeymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, KeymapTextOf("fr"));
  ToolkitConnection connection(compositor_);
  WaylandKeymap keymap(connection.get());
  ASSERT_TRUE(connection.Until([&] { return keymap.Active().keys != nullptr; }));

  const std::size_t before = OpenFiles();
  constexpr std::size_t kKeymaps = 20;
  for (std::size_t i = 0; i < kKeymaps; ++i) {
    compositor_.SetKeymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, KeymapTextOf(i % 2 ? "us" : "fr"));
  }
  ASSERT_TRUE(connection.Until([&] { return OpenFiles() >= before + kKeymaps; }))
      << "the keymaps are in, each with its file";
  RunTheLoop();
  EXPECT_LE(OpenFiles(), before) << "taken, and their files closed";
  EXPECT_EQ(KeyOf(keymap, KEY_Q), 'Q') << "the last one counts";
}

}  // namespace
