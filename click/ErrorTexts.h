#pragma once

#include <string>
#include <string_view>

// The message templates of the click core, kept together so tests can quote them.
namespace error_texts {
inline constexpr std::string_view kNotValidInteger = "'%s' is not a valid integer value";
inline constexpr std::string_view kListIndexOutOfBounds = "List index out of bounds (%d)";
}  // namespace error_texts

// Replaces the first "%s" or "%d" of a template by the argument's text.
std::string FormatText(std::string_view text_template, std::string_view argument);
std::string FormatText(std::string_view text_template, long long argument);
