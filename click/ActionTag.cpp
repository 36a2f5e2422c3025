#include "click/ActionTag.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<ActionTag, std::string_view>, 4> kTags{{
    {ActionTag::LeftClick, "leftclick"},
    {ActionTag::LeftClick2, "leftclick2"},
    {ActionTag::RightClick, "rightclick"},
    {ActionTag::MoveMouse, "movemouse"},
}};
}  // namespace

std::string_view ActionTagText(ActionTag tag) {
  for (const auto& [known, text] : kTags) {
    if (known == tag) {
      return text;
    }
  }
  return {};
}

std::optional<ActionTag> ActionTagFromText(std::string_view text) {
  for (const auto& [tag, known] : kTags) {
    if (known == text) {
      return tag;
    }
  }
  return std::nullopt;
}
