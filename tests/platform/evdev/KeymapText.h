#pragma once

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>
#include <string>

// The text a desktop hands its clients for a layout named as X11 names it:
// compiled from the system's layout files, then written out whole.
inline std::string KeymapTextOf(const char* layout) {
  const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
  const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
  const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
      xkb_keymap_unref);
  EXPECT_TRUE(keymap) << "layout " << layout << " (xkb-data installed?)";
  if (!keymap) {
    return {};
  }
  const std::unique_ptr<char, decltype(&std::free)> text(
      xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), std::free);
  // Sent with its terminating zero, as a compositor sends it.
  return std::string(text.get()) + '\0';
}
