#include "base/ErrorTexts.h"

#include <algorithm>

std::string FormatText(std::string_view text_template, std::string_view argument) {
  const auto s = text_template.find("%s");
  const auto d = text_template.find("%d");
  const auto at = std::min(s, d);
  if (at == std::string_view::npos) {
    return std::string(text_template);
  }
  std::string text(text_template.substr(0, at));
  text += argument;
  text += text_template.substr(at + 2);
  return text;
}

std::string FormatText(std::string_view text_template, long long argument) {
  return FormatText(text_template, std::to_string(argument));
}

std::string FormatText(std::string_view text_template, std::string_view first,
                       std::string_view second) {
  const std::string once = FormatText(text_template, first);
  // The second placeholder lies after the first argument's text.
  const auto at = once.find("%s", text_template.find("%s") + first.size());
  if (at == std::string::npos) {
    return once;
  }
  return once.substr(0, at) + std::string(second) + once.substr(at + 2);
}

std::string TrimSystemText(std::string_view text) {
  const auto end = text.find_last_not_of(" \t\r\n.");
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}
