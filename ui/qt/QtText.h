#pragma once

#include <QString>

#include <string>

// Text is UTF-8 inside the program; it becomes a QString only at the toolkit.
inline QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
