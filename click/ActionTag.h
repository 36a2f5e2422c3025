#pragma once

#include <optional>
#include <string_view>

// What the runner does at an entry's point after moving the cursor there.
enum class ActionTag { LeftClick, LeftClick2, RightClick, MoveMouse };

// The tag's text as it stands in an entry ("leftclick", ...).
std::string_view ActionTagText(ActionTag tag);

// The tag a field names, matched exactly: case and spaces count.
std::optional<ActionTag> ActionTagFromText(std::string_view text);
