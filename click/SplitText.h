#pragma once

#include <string>
#include <string_view>
#include <vector>

// Cuts a text into fields at every occurrence of the separator. An empty text
// has no fields at all; otherwise the part after the last separator, possibly
// empty, is the last field.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
