#pragma once

#include "desktop/AnsiCodePage.h"

#include <string>

// A code page through iconv: the locale's character set, or one named.
class IconvCodePage : public AnsiCodePage {
 public:
  // The character set of the LC_CTYPE locale from the environment.
  static std::string LocaleCharset();

  explicit IconvCodePage(std::string charset);

  std::string ToUtf8(std::string_view bytes) const override;
  std::string FromUtf8(std::string_view text) const override;
  const std::string& Charset() const { return charset_; }

 private:
  std::string charset_;
  bool utf8_;
};
