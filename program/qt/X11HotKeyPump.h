#pragma once

#include "desktop/x11/X11HotKeys.h"
#include "program/KeyInbox.h"

#include <QObject>
#include <QSocketNotifier>

// Reads the key presses our grabs bring in on the X connection, from Qt's
// loop, and puts each one's id into the inbox, which hands them on. Nothing is
// read while a handler runs, so a key pressed during a tick is handled after it.
class X11HotKeyPump : public QObject {
 public:
  X11HotKeyPump(_XDisplay* display, const X11HotKeys& keys, KeyInbox& inbox);

  // Reads every key press waiting on the connection into the inbox, also
  // those Xlib already read while answering another request.
  void Read();

 private:
  _XDisplay* display_;
  const X11HotKeys& keys_;
  KeyInbox& inbox_;
  QSocketNotifier notifier_;
};
