#pragma once

#include <string_view>

// The texts the control layer itself shows, raises or gives screen readers.
namespace ui_texts {
inline constexpr std::string_view kNotEnoughTimers = "Not enough timers available";
inline constexpr std::string_view kUnableToInsertLine = "Unable to insert a line";
inline constexpr std::string_view kStyleNotFound = "Style '%s' not found";
inline constexpr std::string_view kStyleDialogCaption = "Error";
inline constexpr std::string_view kStyleDialogButton = "Close";
// The name of a picture that acts on a click: the one picture is the banner,
// whose click opens the maker's site page. The product name it shows is the
// window's title already.
inline constexpr std::string_view kClickablePictureName = "打开官方网站";
}  // namespace ui_texts
