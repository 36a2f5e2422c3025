#pragma once

#include "desktop/DesktopInput.h"

// Xlib stays out of the header: its macros (None, Bool, Status) clash with the toolkit.
struct _XDisplay;

// The real desktop on X11: the pointer through XTest and Xlib on the root
// window, in root coordinates; waits on the monotonic clock. Moves and buttons
// reach the server with the next wait or flush (or the next call that asks the
// server something), as the runner waits after each of them and flushes when
// an error ends a tick.
class X11DesktopInput : public DesktopInput {
 public:
  // The display stays the caller's; it must outlive this object.
  explicit X11DesktopInput(_XDisplay* display) : display_(display) {}

  void MoveCursor(ScreenPoint point) override;
  std::optional<ScreenPoint> ReadCursor() override;
  void SendButton(MouseButton transition) override;
  void Wait(std::uint32_t milliseconds) override;
  void Flush() override;

 private:
  _XDisplay* display_;
};
