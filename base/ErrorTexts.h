#pragma once

#include <string>
#include <string_view>

// The message templates of the click core, kept together so tests can quote them.
namespace error_texts {
inline constexpr std::string_view kNotValidInteger = "'%s' is not a valid integer value";
inline constexpr std::string_view kListIndexOutOfBounds = "List index out of bounds (%d)";
// The list file.
inline constexpr std::string_view kCannotCreateFile = "Cannot create file \"%s\". %s";
inline constexpr std::string_view kCannotOpenFile = "Cannot open file \"%s\". %s";
inline constexpr std::string_view kStreamWriteError = "Stream write error";
inline constexpr std::string_view kNoMapping =
    "No mapping for the Unicode character exists in the target multi-byte code page";
}  // namespace error_texts

// Replaces the first "%s" or "%d" of a template by the argument's text.
std::string FormatText(std::string_view text_template, std::string_view argument);
std::string FormatText(std::string_view text_template, long long argument);
// Fills two "%s" in turn.
std::string FormatText(std::string_view text_template, std::string_view first,
                       std::string_view second);

// A system error text as messages quote it: without trailing white space,
// line breaks and full stops.
std::string TrimSystemText(std::string_view text);
