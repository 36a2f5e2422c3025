// Key and button names the test scripts write, as Linux input event codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace guest {

// "a".."z", "0".."9", "f1".."f12", modifiers ("ctrl", "shift", "alt",
// "super") and a few named keys ("enter", "esc", "space", "tab",
// "backspace", "delete", arrows); case-insensitive.
std::optional<std::uint16_t> keyCode(std::string_view name);

// "left", "right", "middle".
std::optional<std::uint16_t> buttonCode(std::string_view name);

}  // namespace guest
