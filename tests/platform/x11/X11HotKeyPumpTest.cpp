#include "desktop/x11/X11HotKeys.h"
#include "program/qt/X11HotKeyPump.h"

#include "program/qt/PostToLoop.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

constexpr std::uint32_t kF9 = 0x78;

// Looks through Xlib's queue without taking anything from it.
bool KeyPressQueued(Display* display) {
  bool found = false;
  XEvent event;
  XCheckIfEvent(
      display, &event,
      [](Display*, XEvent* queued, XPointer found_flag) {
        if (queued->type == KeyPress) {
          *reinterpret_cast<bool*>(found_flag) = true;
        }
        return False;
      },
      reinterpret_cast<XPointer>(&found));
  return found;
}

// A key pressed during a tick comes in ahead of the answer to the click's
// round trip, so Xlib has already read it off the socket: the loop must still
// hand it on before it goes to sleep, not only at the next timer.
TEST(X11HotKeyPump, AKeyXlibReadDuringARoundTripIsHandedOnBeforeTheLoopSleeps) {
  int argc = 1;
  char name[] = "x11_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  const DisplayPtr ours(XOpenDisplay(nullptr));
  const DisplayPtr keyboard(XOpenDisplay(nullptr));
  ASSERT_TRUE(ours && keyboard) << "no X display";
  X11HotKeys keys(ours.get());
  const std::uint16_t f9 = keys.NewAtom("2");
  ASSERT_TRUE(keys.Register(f9, 0, kF9));
  std::vector<std::uint16_t> delivered;
  bool timer_fired = false;
  KeyInbox inbox(PostToLoop, [&delivered, &timer_fired](std::uint16_t id) {
    EXPECT_FALSE(timer_fired) << "handed on only when something else woke the loop";
    delivered.push_back(id);
  });
  X11HotKeyPump pump(ours.get(), keys, inbox);

  const KeyCode code = XKeysymToKeycode(keyboard.get(), XK_F9);
  XTestFakeKeyEvent(keyboard.get(), code, True, CurrentTime);
  XTestFakeKeyEvent(keyboard.get(), code, False, CurrentTime);
  XSync(keyboard.get(), False);
  // The server passes faked keys on in its own time: round trips, as a click's
  // during a tick, until Xlib has read the press off the socket.
  bool read = false;
  for (int attempt = 0; attempt < 500 && !read; ++attempt) {
    XSync(ours.get(), False);
    read = KeyPressQueued(ours.get());
    if (!read) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_TRUE(read) << "the key never came in";

  // Nothing else wakes the loop but this timer, long after the key; the key
  // is read as the loop is about to sleep, and handed on from the loop.
  QTimer::singleShot(1000, &application, [&timer_fired] { timer_fired = true; });
  while (delivered.empty() && !timer_fired) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  EXPECT_EQ(delivered, std::vector<std::uint16_t>{f9});
}

}  // namespace
