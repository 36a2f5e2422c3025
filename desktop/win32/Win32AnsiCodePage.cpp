#include "desktop/win32/Win32AnsiCodePage.h"

#include "base/Utf.h"
#include "desktop/win32/WideText.h"

#include <windows.h>

std::string Win32AnsiCodePage::ToUtf8(std::string_view bytes) const {
  // Every ANSI code page agrees with ASCII, and most lists are nothing else.
  if (IsAscii(bytes)) {
    return std::string(bytes);
  }
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
  return Narrow(wide);
}

std::string Win32AnsiCodePage::FromUtf8(std::string_view text) const {
  if (IsAscii(text)) {
    return std::string(text);
  }
  const std::wstring wide = Widen(text);
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  // No default character given: the code page's own is used.
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), size,
                                                                 nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()),
                      nullptr, nullptr);
  return bytes;
}
