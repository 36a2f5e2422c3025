#include "base/ErrorReportText.h"

std::string ErrorReportText(std::string_view message) {
  std::string text(message);
  // Any byte of a multi-byte UTF-8 character is >= 0x80, so comparing the last
  // byte decides the same as comparing the last character's code.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}
