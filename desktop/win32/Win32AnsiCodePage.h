#pragma once

#include "desktop/AnsiCodePage.h"

// The system's ANSI code page (CP_ACP).
class Win32AnsiCodePage : public AnsiCodePage {
 public:
  std::string ToUtf8(std::string_view bytes) const override;
  std::string FromUtf8(std::string_view text) const override;
};
