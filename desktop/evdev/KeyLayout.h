#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Which virtual key each key code gives under the desktop's keyboard layout,
// as X11 and the desktop's own shortcuts read keys: on a French board the key
// left of Z in the US places gives A. Taken from the XKB keymap the desktop
// hands its clients, once, so a key is looked up without the keymap.
class KeyLayout {
 public:
  // The keymap in its text form (XKB_V1). Null when the text is not a keymap.
  static std::shared_ptr<const KeyLayout> FromText(std::string_view text);

  // The virtual key of a Linux key code in the keymap's layout (its group)
  // of that index, if a chord can name the key.
  std::optional<std::uint32_t> VirtualKeyOf(unsigned int code, std::uint32_t group) const;

 private:
  using Keys = std::map<unsigned int, std::uint32_t>;
  explicit KeyLayout(std::vector<Keys> groups) : groups_(std::move(groups)) {}

  // One table per layout of the keymap; never empty.
  std::vector<Keys> groups_;
};

// The layout in use on the desktop and its active group.
struct ActiveLayout {
  // Null while the desktop has not told: keys then read by their US places.
  std::shared_ptr<const KeyLayout> keys;
  std::uint32_t group = 0;
};

// Where the layout comes from; asked before each read of the keys, so a
// layout the user switched to meanwhile counts from the next key on.
class KeyLayoutSource {
 public:
  virtual ~KeyLayoutSource() = default;
  virtual ActiveLayout Active() = 0;
};
