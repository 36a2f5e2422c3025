#include "click/ErrorTexts.h"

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
