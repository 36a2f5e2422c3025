#pragma once

#include "desktop/x11/X11HotKeys.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <functional>

// Reads the key presses our grabs bring in on the X connection, from Qt's
// loop, and hands each one's id on. Nothing is read while a handler runs, so
// a key pressed during a tick is handled after it.
class X11HotKeyPump : public QObject {
 public:
  X11HotKeyPump(_XDisplay* display, const X11HotKeys& keys,
                std::function<void(std::uint16_t)> deliver);

  // Hands on every key press waiting on the connection, also those Xlib
  // already read while answering another request.
  void Drain();

 private:
  _XDisplay* display_;
  const X11HotKeys& keys_;
  std::function<void(std::uint16_t)> deliver_;
  QSocketNotifier notifier_;
};
