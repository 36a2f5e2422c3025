#include "click/SplitText.h"

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> fields;
  if (text.empty()) {
    return fields;
  }
  if (!separator.empty()) {
    for (auto at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
      fields.emplace_back(text.substr(0, at));
      text.remove_prefix(at + separator.size());
    }
  }
  fields.emplace_back(text);
  return fields;
}
