#pragma once

#include "desktop/chords/ChordHotKeys.h"
#include "desktop/evdev/KeyLayout.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

// Turns the kernel's key events from any number of keyboards into chords.
// The modifiers held count across all keyboards, as a desktop counts them: Ctrl
// held on one keyboard and S pressed on another make Ctrl+S.
class KeyChordReader {
 public:
  // A key event (a Linux key code, and 0 release, 1 press, 2 auto-repeat) from
  // the keyboard named by source. A press or repeat of a key a chord can name
  // gives the chord with the modifiers held at that moment.
  std::optional<Chord> Feed(int source, unsigned int code, int value);
  // The key is now down or up, learnt without its event (when a keyboard is
  // opened, or after the kernel dropped events): the state follows, nothing acts.
  void Settle(int source, unsigned int code, bool down);
  // The keyboard is gone; the modifiers it held are no longer held.
  void Forget(int source);
  // Keys name what this layout gives them from now on; modifiers stay where
  // they are. Without a layout, keys read by their US places.
  void UseLayout(ActiveLayout layout) { layout_ = std::move(layout); }

  // The modifiers held on any keyboard, as kModControl and its kin.
  std::uint32_t Modifiers() const;

  // The Windows virtual key of a Linux key code (US positions), if a chord can name it.
  static std::optional<std::uint32_t> VirtualKeyOf(unsigned int code);
  // kModControl and its kin for a modifier key's code, 0 for any other key.
  static std::uint32_t ModifierOf(unsigned int code);

 private:
  // The modifier keys down, per keyboard: left and right count apart, so
  // letting go of one leaves the other held.
  std::map<int, std::set<unsigned int>> held_;
  ActiveLayout layout_;
};
