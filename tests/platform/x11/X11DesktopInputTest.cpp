#include "desktop/x11/X11DesktopInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include <X11/Xlib.h>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A button transition must have been taken by the server, and stamped with its
// time, when SendButton returns: the runner's wait starts then, and the gap a
// client sees between two clicks is measured in server time. A second client
// grabbing the server stands for a server too busy to read our requests: while
// it holds the grab, SendButton may not return.
TEST(X11DesktopInput, AButtonReturnsOnlyOnceTheServerHasTakenIt) {
  const DisplayPtr ours(XOpenDisplay(nullptr));
  const DisplayPtr busy(XOpenDisplay(nullptr));
  ASSERT_TRUE(ours && busy) << "no X display";
  X11DesktopInput desktop(ours.get());
  // The clicks land on a window of the test's own, not on the root window,
  // where a window manager would open its menu and take the keyboard.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
  Display* server = busy.get();
  const Window pad = XCreateWindow(
      server, DefaultRootWindow(server), 0, 0, static_cast<unsigned>(DisplayWidth(server, 0)),
      static_cast<unsigned>(DisplayHeight(server, 0)), 0, CopyFromParent, InputOutput,
      CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(server, pad);
  XSync(server, False);

  for (const auto& [down, up] : {std::pair{MouseButton::LeftDown, MouseButton::LeftUp},
                                 std::pair{MouseButton::RightDown, MouseButton::RightUp}}) {
    XGrabServer(busy.get());
    XSync(busy.get(), False);
    auto sent = std::async(std::launch::async, [&desktop, down] { desktop.SendButton(down); });
    // Returning early is the fault; waiting longer only makes the check surer.
    EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "SendButton returned while the server could not have taken the event";
    XUngrabServer(busy.get());
    XSync(busy.get(), False);
    sent.get();
    desktop.SendButton(up);

    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(busy.get(), DefaultRootWindow(busy.get()), &root, &child, &x, &y, &x, &y, &mask);
    EXPECT_EQ(mask & (Button1Mask | Button3Mask), 0u) << "a button is still down";
  }
  XDestroyWindow(server, pad);
  XSync(server, False);
}

}  // namespace
