#pragma once

#include <QString>

#include <string_view>

// Text is UTF-8 inside the program; it becomes a QString only at the toolkit.
inline QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
