#include "program/qt/X11HotKeyPump.h"

#include <X11/Xlib.h>

X11HotKeyPump::X11HotKeyPump(Display* display, const X11HotKeys& keys,
                             std::function<void(std::uint16_t)> deliver)
    : display_(display),
      keys_(keys),
      deliver_(std::move(deliver)),
      notifier_(ConnectionNumber(display), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
}

void X11HotKeyPump::Drain() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == KeyPress) {
      if (const auto id = keys_.IdOf(event.xkey.keycode, event.xkey.state)) {
        deliver_(*id);
      }
    }
  }
}
