#pragma once

#include "desktop/DesktopInput.h"

// The real desktop on Windows: SetCursorPos, GetCursorPos, mouse_event and Sleep.
class Win32DesktopInput : public DesktopInput {
 public:
  Win32DesktopInput();

  void MoveCursor(ScreenPoint point) override;
  std::optional<ScreenPoint> ReadCursor() override;
  void SendButton(MouseButton transition) override;
  void Wait(std::uint32_t milliseconds) override;
};
