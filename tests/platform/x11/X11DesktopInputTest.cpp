#include "desktop/x11/X11DesktopInput.h"

#include "base/AppError.h"
#include "click/ClickRunner.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace {

// Every round trip Xlib makes, whatever call makes it, waits for the server's
// answer in _XReply: counted here for one display.
std::atomic<Display*> counted_display{nullptr};
std::atomic<int> round_trips{0};

}  // namespace

// Takes the place of libX11's own, which libX11 itself calls through its PLT.
extern "C" Status _XReply(Display* display, xReply* reply, int extra, Bool discard) {
  using Reply = Status (*)(Display*, xReply*, int, Bool);
  static const Reply real = reinterpret_cast<Reply>(dlsym(RTLD_NEXT, "_XReply"));
  if (display == counted_display.load()) {
    ++round_trips;
  }
  return real(display, reply, extra, discard);
}

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window of the test's own over the whole screen takes the clicks, not the
// root window, where a window manager would open its menu and take the keyboard.
class ClickPad {
 public:
  explicit ClickPad(Display* display) : display_(display) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
    window_ = XCreateWindow(
        display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(DisplayWidth(display, 0)),
        static_cast<unsigned>(DisplayHeight(display, 0)), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window_);
    XSync(display, False);
  }
  ~ClickPad() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
  }
  ClickPad(const ClickPad&) = delete;
  ClickPad& operator=(const ClickPad&) = delete;

 private:
  Display* display_;
  Window window_ = 0;
};

unsigned int ButtonsDown(Display* display) {
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &x, &y, &mask);
  return mask & (Button1Mask | Button3Mask);
}

// Where another client sees the pointer, as a pair so a failure prints it.
std::pair<int, int> PointerOn(Display* display) {
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &window_x, &window_y,
                &mask);
  return {x, y};
}

// A click must have been taken by the server, and stamped with its time, when
// the runner's wait starts: the gap a client sees between two clicks is
// measured in server time. A second client grabbing the server stands for a
// server too busy to read our requests: while it holds the grab, the wait may
// not start, so a wait of no time may not return.
TEST(X11DesktopInput, AWaitStartsOnlyOnceTheServerHasTakenTheClick) {
  const DisplayPtr ours(XOpenDisplay(nullptr));
  const DisplayPtr busy(XOpenDisplay(nullptr));
  ASSERT_TRUE(ours && busy) << "no X display";
  X11DesktopInput desktop(ours.get());
  const ClickPad pad(busy.get());

  for (const auto& [down, up] : {std::pair{MouseButton::LeftDown, MouseButton::LeftUp},
                                 std::pair{MouseButton::RightDown, MouseButton::RightUp}}) {
    XGrabServer(busy.get());
    XSync(busy.get(), False);
    auto waited = std::async(std::launch::async, [&desktop, down, up] {
      desktop.SendButton(down);
      desktop.SendButton(up);
      desktop.Wait(0);
    });
    // Returning early is the fault; waiting longer only makes the check surer.
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the wait started while the server could not have taken the click";
    XUngrabServer(busy.get());
    XSync(busy.get(), False);
    waited.get();
    EXPECT_EQ(ButtonsDown(busy.get()), 0u) << "a button is still down";
  }
}

// The server's answer costs a round trip, the most of a click's time on an
// idle server: one before each wait, none for each event. The wait alone is
// timed too, as the runner waits after an entry with nothing before it.
TEST(X11DesktopInput, OneRoundTripBeforeEachWaitAndNoneForEachEvent) {
  const DisplayPtr ours(XOpenDisplay(nullptr));
  const DisplayPtr other(XOpenDisplay(nullptr));
  ASSERT_TRUE(ours && other) << "no X display";
  X11DesktopInput desktop(ours.get());
  const ClickPad pad(other.get());
  // The first use of XTest asks the server about the extension, once.
  desktop.MoveCursor({10, 20});
  desktop.Wait(0);
  const struct {
    const char* what;
    std::vector<MouseButton> buttons;
  } rows[] = {
      {"a click", {MouseButton::LeftDown, MouseButton::LeftUp}},
      {"a double click",
       {MouseButton::LeftDown, MouseButton::LeftUp, MouseButton::LeftDown, MouseButton::LeftUp}},
      {"a right click", {MouseButton::RightDown, MouseButton::RightUp}},
      {"nothing", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    counted_display = ours.get();
    round_trips = 0;
    desktop.MoveCursor({10, 20});
    for (const MouseButton button : row.buttons) {
      desktop.SendButton(button);
    }
    EXPECT_EQ(round_trips.load(), 0) << "before the wait";
    desktop.Wait(0);
    EXPECT_EQ(round_trips.load(), 1) << "with the wait";
    counted_display = nullptr;
    EXPECT_EQ(ButtonsDown(other.get()), 0u) << "a button is still down";
  }
}

// An entry without its tag fails after its move and before its wait, where
// the moves go out: the program shows the error at once, so by then another
// client must see the pointer at the entry's point, not a period later.
TEST(X11DesktopInput, ATickEndedByAnErrorHasMovedThePointerWhenTheErrorLeavesIt) {
  const DisplayPtr ours(XOpenDisplay(nullptr));
  const DisplayPtr other(XOpenDisplay(nullptr));
  ASSERT_TRUE(ours && other) << "no X display";
  X11DesktopInput desktop(ours.get());
  desktop.MoveCursor({10, 20});
  desktop.Wait(0);
  ASSERT_EQ(PointerOn(other.get()), std::pair(10, 20));

  const std::vector<std::string> list{"100|200", "300|400|movemouse"};
  try {
    RunTick(list, desktop);
    ADD_FAILURE() << "the tick did not fail";
  } catch (const AppError& error) {
    EXPECT_STREQ(error.what(), "List index out of bounds (2)");
    EXPECT_EQ(PointerOn(other.get()), std::pair(100, 200));
  }
}

}  // namespace
