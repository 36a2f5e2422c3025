#include "desktop/evdev/KeyChordReader.h"

#include "desktop/HotKeys.h"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

namespace {

constexpr int kRelease = 0;

// Key codes follow the keys' places on the board, not their letters: these are
// the letters of a US layout.
constexpr std::array<std::pair<unsigned int, char>, 36> kCharacterKeys = {{
    {KEY_A, 'A'}, {KEY_B, 'B'}, {KEY_C, 'C'}, {KEY_D, 'D'}, {KEY_E, 'E'}, {KEY_F, 'F'},
    {KEY_G, 'G'}, {KEY_H, 'H'}, {KEY_I, 'I'}, {KEY_J, 'J'}, {KEY_K, 'K'}, {KEY_L, 'L'},
    {KEY_M, 'M'}, {KEY_N, 'N'}, {KEY_O, 'O'}, {KEY_P, 'P'}, {KEY_Q, 'Q'}, {KEY_R, 'R'},
    {KEY_S, 'S'}, {KEY_T, 'T'}, {KEY_U, 'U'}, {KEY_V, 'V'}, {KEY_W, 'W'}, {KEY_X, 'X'},
    {KEY_Y, 'Y'}, {KEY_Z, 'Z'}, {KEY_0, '0'}, {KEY_1, '1'}, {KEY_2, '2'}, {KEY_3, '3'},
    {KEY_4, '4'}, {KEY_5, '5'}, {KEY_6, '6'}, {KEY_7, '7'}, {KEY_8, '8'}, {KEY_9, '9'},
}};

// F1..F24 in order, as their virtual keys are numbered.
constexpr std::array<unsigned int, 24> kFunctionKeys = {
    KEY_F1,  KEY_F2,  KEY_F3,  KEY_F4,  KEY_F5,  KEY_F6,  KEY_F7,  KEY_F8,
    KEY_F9,  KEY_F10, KEY_F11, KEY_F12, KEY_F13, KEY_F14, KEY_F15, KEY_F16,
    KEY_F17, KEY_F18, KEY_F19, KEY_F20, KEY_F21, KEY_F22, KEY_F23, KEY_F24,
};

}  // namespace

std::optional<std::uint32_t> KeyChordReader::VirtualKeyOf(unsigned int code) {
  for (const auto& [key, character] : kCharacterKeys) {
    if (key == code) {
      return static_cast<std::uint32_t>(character);
    }
  }
  for (std::uint32_t i = 0; i < kFunctionKeys.size(); ++i) {
    if (kFunctionKeys[i] == code) {
      return kVirtualKeyF1 + i;
    }
  }
  return std::nullopt;
}

std::uint32_t KeyChordReader::ModifierOf(unsigned int code) {
  switch (code) {
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
      return kModControl;
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
      return kModShift;
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
      return kModAlt;
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA:
      return kModSuper;
    default:
      return 0;
  }
}

std::optional<Chord> KeyChordReader::Feed(int source, unsigned int code, int value) {
  if (ModifierOf(code) != 0) {
    Settle(source, code, value != kRelease);
    return std::nullopt;
  }
  if (value == kRelease) {
    return std::nullopt;
  }
  // A held key's auto-repeat acts again, as a held key does on the other ports.
  const auto virtual_key =
      layout_.keys ? layout_.keys->VirtualKeyOf(code, layout_.group) : VirtualKeyOf(code);
  if (!virtual_key) {
    return std::nullopt;
  }
  return Chord{Modifiers(), *virtual_key};
}

void KeyChordReader::Settle(int source, unsigned int code, bool down) {
  if (ModifierOf(code) == 0) {
    return;
  }
  if (down) {
    held_[source].insert(code);
    return;
  }
  if (const auto found = held_.find(source); found != held_.end()) {
    found->second.erase(code);
    if (found->second.empty()) {
      held_.erase(found);
    }
  }
}

void KeyChordReader::Forget(int source) {
  held_.erase(source);
}

std::uint32_t KeyChordReader::Modifiers() const {
  std::uint32_t modifiers = 0;
  for (const auto& [source, codes] : held_) {
    for (const unsigned int code : codes) {
      modifiers |= ModifierOf(code);
    }
  }
  return modifiers;
}
