#pragma once

#include <string_view>

// The texts the control layer itself shows or raises.
namespace ui_texts {
inline constexpr std::string_view kNotEnoughTimers = "Not enough timers available";
inline constexpr std::string_view kUnableToInsertLine = "Unable to insert a line";
inline constexpr std::string_view kStyleNotFound = "Style '%s' not found";
inline constexpr std::string_view kStyleDialogCaption = "Error";
inline constexpr std::string_view kStyleDialogButton = "Close";
}  // namespace ui_texts
