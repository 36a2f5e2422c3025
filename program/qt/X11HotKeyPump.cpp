#include "program/qt/X11HotKeyPump.h"

#include <QAbstractEventDispatcher>

#include <X11/Xlib.h>

X11HotKeyPump::X11HotKeyPump(Display* display, const X11HotKeys& keys, KeyInbox& inbox)
    : display_(display),
      keys_(keys),
      inbox_(inbox),
      notifier_(ConnectionNumber(display), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  // Any round trip on the connection (the clicks wait for the server's answer,
  // the tracker asks where the pointer is) reads the key presses that came
  // before the answer into Xlib's queue, where the socket shows nothing. Before
  // the loop goes to sleep, take what waits there: the inbox's task wakes it.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (XEventsQueued(display_, QueuedAlready) > 0) {
        Read();
      }
    });
  }
}

void X11HotKeyPump::Read() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == KeyPress) {
      if (const auto id = keys_.IdOf(event.xkey.keycode, event.xkey.state)) {
        inbox_.Take(*id);
      }
    }
  }
}
