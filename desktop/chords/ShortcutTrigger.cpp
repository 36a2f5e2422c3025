#include "desktop/chords/ShortcutTrigger.h"

std::string ShortcutTrigger(const Chord& chord) {
  std::string trigger;
  if (chord.modifiers & kModControl) {
    trigger += "CTRL+";
  }
  if (chord.modifiers & kModAlt) {
    trigger += "ALT+";
  }
  if (chord.modifiers & kModShift) {
    trigger += "SHIFT+";
  }
  if (chord.modifiers & kModSuper) {
    trigger += "LOGO+";
  }
  const std::uint32_t key = chord.virtual_key;
  if (key >= 0x70 && key <= 0x87) {  // F1 to F24
    // Appended apart: GCC 12 sees a false overlap in "F" + std::to_string(...).
    trigger += 'F';
    trigger += std::to_string(key - 0x70 + 1);
  } else if (key >= 'A' && key <= 'Z') {
    // Keys are named by their keysym, which for letters is the small one.
    trigger += static_cast<char>(key - 'A' + 'a');
  } else if (key >= '0' && key <= '9') {
    trigger += static_cast<char>(key);
  } else {
    trigger += "VK" + std::to_string(key);
  }
  return trigger;
}
