#include "KeyNames.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace guest {
namespace {

std::string lowered(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// The kernel's letter codes follow the keyboard's rows, not the alphabet.
constexpr std::array<std::uint16_t, 26> kLetters = {
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};

constexpr std::array<std::uint16_t, 12> kFunctionKeys = {KEY_F1, KEY_F2,  KEY_F3,  KEY_F4,
                                                         KEY_F5, KEY_F6,  KEY_F7,  KEY_F8,
                                                         KEY_F9, KEY_F10, KEY_F11, KEY_F12};

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 17> kNamed = {{
    {"ctrl", KEY_LEFTCTRL},
    {"shift", KEY_LEFTSHIFT},
    {"alt", KEY_LEFTALT},
    {"super", KEY_LEFTMETA},
    {"enter", KEY_ENTER},
    {"esc", KEY_ESC},
    {"space", KEY_SPACE},
    {"tab", KEY_TAB},
    {"backspace", KEY_BACKSPACE},
    {"delete", KEY_DELETE},
    {"home", KEY_HOME},
    {"end", KEY_END},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"left", KEY_LEFT},
    {"right", KEY_RIGHT},
    {"minus", KEY_MINUS},
}};

}  // namespace

std::optional<std::uint16_t> keyCode(std::string_view name) {
  const std::string key = lowered(name);
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
    return kLetters[static_cast<std::size_t>(key[0] - 'a')];
  }
  // KEY_1..KEY_9 are consecutive and KEY_0 follows KEY_9.
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
    return static_cast<std::uint16_t>(KEY_1 + (key[0] - '1'));
  }
  if (key == "0") {
    return KEY_0;
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f' &&
      std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int number = std::stoi(key.substr(1));
    if (number >= 1 && number <= 12) {
      return kFunctionKeys[static_cast<std::size_t>(number - 1)];
    }
    return std::nullopt;
  }
  for (const auto& [spelling, code] : kNamed) {
    if (key == spelling) {
      return code;
    }
  }
  return std::nullopt;
}

std::optional<std::uint16_t> buttonCode(std::string_view name) {
  const std::string button = lowered(name);
  if (button == "left") {
    return BTN_LEFT;
  }
  if (button == "right") {
    return BTN_RIGHT;
  }
  if (button == "middle") {
    return BTN_MIDDLE;
  }
  return std::nullopt;
}

}  // namespace guest
