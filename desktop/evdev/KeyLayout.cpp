#include "desktop/evdev/KeyLayout.h"

#include "desktop/HotKeys.h"
#include "desktop/evdev/KeyChordReader.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <string>

namespace {

struct ContextUnref {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapUnref {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using ContextPtr = std::unique_ptr<xkb_context, ContextUnref>;
using KeymapPtr = std::unique_ptr<xkb_keymap, KeymapUnref>;

// XKB numbers keys from 8 on: the Linux key code plus 8.
constexpr xkb_keycode_t kXkbOffset = 8;
constexpr xkb_level_index_t kFirstLevel = 0;

// Letters by their keysym, small or capital, and F1..F24: what a chord can name
// by the keymap. Digits and the rest keep their US places, as on Windows.
std::optional<std::uint32_t> VirtualKeyOfKeysym(xkb_keysym_t keysym) {
  if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) {
    return 'A' + (keysym - XKB_KEY_a);
  }
  if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) {
    return 'A' + (keysym - XKB_KEY_A);
  }
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) {
    return kVirtualKeyF1 + (keysym - XKB_KEY_F1);
  }
  return std::nullopt;
}

std::map<unsigned int, std::uint32_t> KeysOfGroup(xkb_keymap* keymap, xkb_layout_index_t group) {
  std::map<unsigned int, std::uint32_t> keys;
  const xkb_keycode_t last =
      std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), KEY_MAX + kXkbOffset);
  for (xkb_keycode_t keycode = std::max(xkb_keymap_min_keycode(keymap), kXkbOffset);
       keycode <= last; ++keycode) {
    const xkb_keysym_t* keysyms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, keycode, group, kFirstLevel, &keysyms) != 1) {
      continue;
    }
    if (const auto virtual_key = VirtualKeyOfKeysym(keysyms[0])) {
      keys.emplace(keycode - kXkbOffset, *virtual_key);
    }
  }
  // A key whose keysym no chord names (a Cyrillic letter, a comma) keeps its US
  // meaning, as Windows keeps it, unless this layout gives that virtual key to
  // another key: a French comma, where the US board has M, is not M.
  for (unsigned int code = 0; code < KEY_MAX; ++code) {
    const auto us = KeyChordReader::VirtualKeyOf(code);
    if (!us || keys.contains(code) ||
        std::ranges::any_of(keys, [&us](const auto& key) { return key.second == *us; })) {
      continue;
    }
    keys.emplace(code, *us);
  }
  return keys;
}

}  // namespace

std::shared_ptr<const KeyLayout> KeyLayout::FromText(std::string_view text) {
  // The desktop sends the text with its terminating zero, which is no part of it.
  while (!text.empty() && text.back() == '\0') {
    text.remove_suffix(1);
  }
  // The text is whole: nothing is looked up in the files of this machine.
  const ContextPtr context(xkb_context_new(static_cast<xkb_context_flags>(
      XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
  if (!context || text.empty()) {
    return nullptr;
  }
  // Its complaints would go to the terminal; a keymap refused is reported by
  // the null result.
  xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
  const KeymapPtr keymap(xkb_keymap_new_from_buffer(context.get(), text.data(), text.size(),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) {
    return nullptr;
  }
  std::vector<Keys> groups;
  const xkb_layout_index_t count =
      std::max<xkb_layout_index_t>(xkb_keymap_num_layouts(keymap.get()), 1);
  for (xkb_layout_index_t group = 0; group < count; ++group) {
    groups.push_back(KeysOfGroup(keymap.get(), group));
  }
  return std::shared_ptr<const KeyLayout>(new KeyLayout(std::move(groups)));
}

std::optional<std::uint32_t> KeyLayout::VirtualKeyOf(unsigned int code, std::uint32_t group) const {
  // The desktop sends the effective group, which is in range; one that is not
  // wraps, as XKB wraps it by default.
  const Keys& keys = groups_[group % groups_.size()];
  if (const auto found = keys.find(code); found != keys.end()) {
    return found->second;
  }
  return std::nullopt;
}
