#include "desktop/x11/X11DesktopInput.h"

#include "desktop/posix/PosixWait.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

void X11DesktopInput::MoveCursor(ScreenPoint point) {
  // A fake motion on screen 0 moves the pointer as a real mouse would; a point
  // off the screen goes where the server puts it. It leaves with the wait.
  XTestFakeMotionEvent(display_, 0, point.x, point.y, CurrentTime);
}

std::optional<ScreenPoint> X11DesktopInput::ReadCursor() {
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y,
                     &mask)) {
    return std::nullopt;  // the pointer is on another screen
  }
  return ScreenPoint{root_x, root_y};
}

void X11DesktopInput::SendButton(MouseButton transition) {
  unsigned int button = 1;
  Bool press = True;
  switch (transition) {
    case MouseButton::LeftDown:
      break;
    case MouseButton::LeftUp:
      press = False;
      break;
    case MouseButton::RightDown:
      button = 3;
      break;
    case MouseButton::RightUp:
      button = 3;
      press = False;
      break;
  }
  XTestFakeButtonEvent(display_, button, press, CurrentTime);
}

void X11DesktopInput::Wait(std::uint32_t milliseconds) {
  // The moves and buttons since the last wait go out together here, in one
  // write, and the wait starts with a round trip, not a flush: only once the
  // server has answered has it taken them and stamped them with its time. A
  // busy server would otherwise stamp a click late and the next one on time,
  // and its clients would see a gap shorter than the runner's wait. A flush or
  // a round trip for each event costs the server a wake-up of its own.
  XSync(display_, False);
  PosixWait(milliseconds);
}

void X11DesktopInput::Flush() {
  // The error box comes next, through the toolkit's own connection: with a
  // flush alone the server could read that one first and show the box over a
  // pointer it has not moved yet.
  XSync(display_, False);
}
