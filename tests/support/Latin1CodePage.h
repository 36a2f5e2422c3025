#pragma once

#include "desktop/AnsiCodePage.h"

#include <string>

// A stand-in for the ANSI code page in tests: bytes 0 to 255 are U+0000 to
// U+00FF, and anything above becomes '?', its default character.
class Latin1CodePage : public AnsiCodePage {
 public:
  std::string ToUtf8(std::string_view bytes) const override {
    std::string text;
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        text += c;
      } else {
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    return text;
  }
  std::string FromUtf8(std::string_view text) const override {
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      if (length == 2 && lead <= 0xC3 && i + 1 < text.size()) {
        bytes += static_cast<char>(((lead & 0x03) << 6) | (text[i + 1] & 0x3F));
      } else {
        bytes += length == 1 ? text[i] : '?';
      }
      i += length;
    }
    return bytes;
  }
};
