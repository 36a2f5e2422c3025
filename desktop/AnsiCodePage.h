#pragma once

#include <string>
#include <string_view>

// The system's ANSI code page: the encoding of text files without a mark.
// Text inside the program is UTF-8.
class AnsiCodePage {
 public:
  virtual ~AnsiCodePage() = default;
  // Every byte sequence reads as some text.
  virtual std::string ToUtf8(std::string_view bytes) const = 0;
  // Characters the code page cannot hold become its default character.
  virtual std::string FromUtf8(std::string_view text) const = 0;
};
