#include "FakePointers.h"
#include "TestFolder.h"
#include "desktop/wayland/UinputPointer.h"
#include "desktop/wayland/WaylandDesktopInput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using Making = FakePointers::Making;

// The desktop's pointer as its owner lends it, for as long as the result is
// kept; the pointer itself is the test's.
std::shared_ptr<VirtualPointer> Lent(VirtualPointer& pointer) {
  return {&pointer, [](VirtualPointer*) {}};
}

// The desktop's pointer as the test has it: what it was handed, in order.
struct DesktopsPointer : VirtualPointer {
  bool Move(ScreenPoint) override {
    calls.push_back("move");
    return takes_moves;
  }
  void Button(MouseButton transition) override {
    const ButtonChange change = ChangeOf(transition);
    calls.push_back(std::string(change.left ? "left" : "right") + (change.down ? " down" : " up"));
  }
  std::uint64_t Stretch() const override { return stretch; }
  Log calls;
  bool takes_moves = true;
  std::uint64_t stretch = 0;
};

constexpr DesktopBox kOneScreen{0, 0, 1280, 800};
constexpr DesktopBox kTwoScreens{0, 0, 2560, 800};
constexpr DesktopBox kThreeScreens{0, 0, 3840, 800};

// Every text the status bar was given, in order.
struct ShownNotices {
  explicit ShownNotices(NoticeBoard& notices) {
    notices.Listen([this](const std::string& text) { shown.push_back(text); });
  }
  std::vector<std::string> shown;
};

// The compositor can take seconds to open a new device. Here it never does
// until told: the window's calls return all the same.
TEST(WaylandDesktopInput, MakingTheDeviceNeverHoldsUpTheWindow) {
  FakePointers devices;
  devices.Script({Making::Held, Making::Held});
  WindowQueue window;
  NoticeBoard notices;
  WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(), devices.Factory());
  ASSERT_TRUE(devices.WaitFor("made 1280x800"));
  EXPECT_FALSE(desktop.HasPointer());

  desktop.SetScreens(kTwoScreens);  // the first making is abandoned and its device dropped
  ASSERT_TRUE(devices.WaitFor("made 2560x800"));
  EXPECT_EQ(devices.Log(), (Log{"made 1280x800", "gone 1280x800", "made 2560x800"}));
  EXPECT_TRUE(window.Empty()) << "nothing was made yet";

  devices.LetGo();
  ASSERT_TRUE(window.RunNext());
  EXPECT_TRUE(desktop.HasPointer()) << "taken into use once the compositor opened it";
  desktop.MoveCursor({1380, 200});
  EXPECT_EQ(devices.Log(), (Log{"made 1280x800", "gone 1280x800", "made 2560x800",
                                "opened 2560x800", "move 1380,200"}));
}

// A tick blocks the window anyway: its first move waits for the device in
// the making rather than being lost.
TEST(WaylandDesktopInput, TheFirstMoveWaitsForTheDeviceInTheMaking) {
  FakePointers devices;
  devices.Script({Making::Held});
  WindowQueue window;
  NoticeBoard notices;
  WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(), devices.Factory());
  ASSERT_TRUE(devices.WaitFor("made 1280x800"));

  devices.LetGo();  // the maker sees it at its next look, after the move has begun
  desktop.MoveCursor({10, 20});
  desktop.SendButton(MouseButton::LeftDown);
  desktop.SendButton(MouseButton::LeftUp);
  EXPECT_EQ(devices.Log(),
            (Log{"made 1280x800", "opened 1280x800", "move 10,20", "left down", "left up"}));
  EXPECT_EQ(desktop.ReadCursor(), (ScreenPoint{10, 20}));
}

TEST(WaylandDesktopInput, ADeviceThatCannotBeMadeIsToldUntilOneIsMade) {
  FakePointers devices;
  devices.Script({Making::Made, Making::Fails, Making::Fails, Making::Made});
  WindowQueue window;
  NoticeBoard notices;
  const ShownNotices status(notices);
  WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(), devices.Factory());
  ASSERT_TRUE(window.RunNext());
  EXPECT_TRUE(desktop.HasPointer());

  const struct {
    const char* what;
    DesktopBox box;
    bool has_pointer;
    bool told;
  } steps[] = {
      {"a screen added, the device not made again", kTwoScreens, false, true},
      {"the same screens: tried again, told once", kTwoScreens, false, true},
      {"another screen, made at last", kThreeScreens, true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    desktop.SetScreens(step.box);
    ASSERT_TRUE(window.RunNext());
    EXPECT_EQ(desktop.HasPointer(), step.has_pointer);
    EXPECT_EQ(notices.Stands(kNoUinputNotice), step.told);
  }
  EXPECT_EQ(status.shown, (std::vector<std::string>{kNoUinputNotice, ""}));
}

// The session's owner as the test has it: a switch the test makes is known at
// once, and the desktop hears of it only when told, as from the loop.
struct SessionFlag : ActiveSession {
  bool Active() override { return active; }
  bool active = true;
};

// Clicks must not reach the session of whoever is at the seat instead.
TEST(WaylandDesktopInput, WhileTheSessionIsInactiveThereIsNoDevice) {
  FakePointers devices;
  WindowQueue window;
  NoticeBoard notices;
  SessionFlag session;
  WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(), devices.Factory(),
                              WaylandDesktopInput::Route::Uinput, &session);
  ASSERT_TRUE(window.RunNext());
  desktop.MoveCursor({1, 2});

  session.active = false;
  desktop.SessionChanged();
  desktop.MoveCursor({3, 4});
  desktop.SendButton(MouseButton::RightDown);
  desktop.SetScreens(kTwoScreens);  // remembered, not made
  EXPECT_FALSE(desktop.HasPointer());
  EXPECT_EQ(devices.Log(), (Log{"made 1280x800", "opened 1280x800", "move 1,2", "gone 1280x800"}));

  session.active = true;
  desktop.SessionChanged();
  ASSERT_TRUE(window.RunNext());
  desktop.MoveCursor({5, 6});
  EXPECT_EQ(devices.Log(), (Log{"made 1280x800", "opened 1280x800", "move 1,2", "gone 1280x800",
                                "made 2560x800", "opened 2560x800", "move 5,6"}));
  EXPECT_FALSE(notices.Stands(kNoUinputNotice));
}

// A tick holds the window's loop, so the desktop is told of a switch only
// after it; each write to uinput asks the session's owner itself, and what
// the tick still has to write goes nowhere. The device goes at once and takes
// its held button with it, also when our session is back in front by the
// time the loop hears of the switch.
TEST(WaylandDesktopInput, ASwitchDuringATickStopsItsUinputClicksBeforeTheDesktopIsTold) {
  for (const bool back_before_told : {false, true}) {
    SCOPED_TRACE(back_before_told ? "back in front before the loop heard" : "still away");
    FakePointers devices;
    WindowQueue window;
    NoticeBoard notices;
    SessionFlag session;
    WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(), devices.Factory(),
                                WaylandDesktopInput::Route::Undecided, &session);
    desktop.RouteThroughUinput();
    ASSERT_TRUE(desktop.AwaitPointer());
    desktop.MoveCursor({1, 2});
    desktop.SendButton(MouseButton::LeftDown);
    session.active = false;  // another session is in front from here on
    desktop.SendButton(MouseButton::LeftUp);
    desktop.MoveCursor({3, 4});
    desktop.SendButton(MouseButton::LeftDown);
    desktop.SendButton(MouseButton::LeftUp);
    const Log until_told{"made 1280x800", "opened 1280x800", "move 1,2", "left down",
                         "gone 1280x800"};
    EXPECT_EQ(devices.Log(), until_told);
    session.active = back_before_told;
    desktop.SessionChanged();
    if (back_before_told) {
      ASSERT_TRUE(desktop.AwaitPointer()) << "a new device once back";
      desktop.MoveCursor({5, 6});
      EXPECT_EQ(devices.Log().back(), "move 5,6");
    } else {
      EXPECT_FALSE(desktop.HasPointer());
      EXPECT_EQ(devices.Log(), until_told);
    }
  }
}

// The desktop's pointer reaches our session alone and keeps its own gate:
// the release of a press it took must still reach it after a switch, or the
// button may stay held there and the user's mouse drag on the way back.
TEST(WaylandDesktopInput, TheDesktopsPointerTakesTheReleaseOfItsPressAfterASwitch) {
  DesktopsPointer pointer;
  const auto lent = Lent(pointer);
  NoticeBoard notices;
  SessionFlag session;
  WaylandDesktopInput desktop(kOneScreen, notices, {}, UinputPointerFactory("/nonexistent/uinput"),
                              WaylandDesktopInput::Route::Undecided, &session);
  desktop.RouteThroughDesktop(lent);
  desktop.MoveCursor({1, 2});
  desktop.SendButton(MouseButton::LeftDown);
  session.active = false;
  desktop.SendButton(MouseButton::LeftUp);
  EXPECT_EQ(pointer.calls, (Log{"move", "left down", "left up"}));
}

// A device that became ready between an entry's move and its button never
// had the cursor put where the entry wants it: the button would land
// wherever the real cursor is.
TEST(WaylandDesktopInput, AButtonGoesOnlyWhereItsMoveWent) {
  {
    SCOPED_TRACE("the desktop's pointer chosen between the move and the button");
    DesktopsPointer pointer;
    NoticeBoard notices;
    WaylandDesktopInput desktop(kOneScreen, notices, {},
                                UinputPointerFactory("/nonexistent/uinput"),
                                WaylandDesktopInput::Route::Undecided);
    desktop.MoveCursor({1, 2});
    const auto lent = Lent(pointer);
    desktop.RouteThroughDesktop(lent);
    desktop.SendButton(MouseButton::LeftDown);
    desktop.SendButton(MouseButton::LeftUp);
    EXPECT_TRUE(pointer.calls.empty());
    desktop.MoveCursor({1, 2});
    desktop.SendButton(MouseButton::LeftDown);
    EXPECT_EQ(pointer.calls, (Log{"move", "left down"})) << "the next entry clicks";
  }
  {
    SCOPED_TRACE("the desktop's pointer started again since the move");
    DesktopsPointer pointer;
    NoticeBoard notices;
    WaylandDesktopInput desktop(kOneScreen, notices, {},
                                UinputPointerFactory("/nonexistent/uinput"),
                                WaylandDesktopInput::Route::Undecided);
    const auto lent = Lent(pointer);
    desktop.RouteThroughDesktop(lent);
    desktop.MoveCursor({1, 2});
    ++pointer.stretch;
    desktop.SendButton(MouseButton::LeftDown);
    desktop.MoveCursor({1, 2});
    desktop.SendButton(MouseButton::LeftDown);
    EXPECT_EQ(pointer.calls, (Log{"move", "move", "left down"}));
  }
  {
    SCOPED_TRACE("a move the device did not take");
    DesktopsPointer pointer;
    pointer.takes_moves = false;
    NoticeBoard notices;
    WaylandDesktopInput desktop(kOneScreen, notices, {},
                                UinputPointerFactory("/nonexistent/uinput"),
                                WaylandDesktopInput::Route::Undecided);
    const auto lent = Lent(pointer);
    desktop.RouteThroughDesktop(lent);
    desktop.MoveCursor({1, 2});
    desktop.SendButton(MouseButton::LeftDown);
    EXPECT_EQ(pointer.calls, (Log{"move"}));
    EXPECT_EQ(desktop.ReadCursor(), std::nullopt) << "nor is the point known";
  }
  {
    SCOPED_TRACE("the uinput device made again when the session came back");
    FakePointers devices;
    NoticeBoard notices;
    SessionFlag session;
    WaylandDesktopInput desktop(kOneScreen, notices, {}, devices.Factory(),
                                WaylandDesktopInput::Route::Uinput, &session);
    ASSERT_TRUE(desktop.AwaitPointer());
    session.active = false;
    desktop.SessionChanged();
    desktop.MoveCursor({1, 2});
    session.active = true;
    desktop.SessionChanged();  // as from a loop run within the entry
    desktop.SendButton(MouseButton::LeftDown);
    desktop.SendButton(MouseButton::LeftUp);
    desktop.MoveCursor({3, 4});
    desktop.SendButton(MouseButton::LeftDown);
    EXPECT_EQ(devices.Log(), (Log{"made 1280x800", "opened 1280x800", "gone 1280x800",
                                  "made 1280x800", "opened 1280x800", "move 3,4", "left down"}));
  }
}

TEST(WaylandDesktopInput, ADeviceInTheMakingWhenTheSessionGoesIsDropped) {
  FakePointers devices;
  devices.Script({Making::Held});
  WindowQueue window;
  NoticeBoard notices;
  SessionFlag session;
  WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(), devices.Factory(),
                              WaylandDesktopInput::Route::Uinput, &session);
  ASSERT_TRUE(devices.WaitFor("made 1280x800"));

  session.active = false;
  desktop.SessionChanged();
  ASSERT_TRUE(devices.WaitFor("gone 1280x800"));
  desktop.MoveCursor({3, 4});  // nothing in the making: returns at once
  EXPECT_FALSE(desktop.HasPointer());
  EXPECT_TRUE(window.Empty());
  EXPECT_EQ(devices.Log(), (Log{"made 1280x800", "gone 1280x800"}));
}

// No machine here has uinput in its kernel: the real device is exercised on
// real compositors in the virtual machine tests. Here, what happens without it.
TEST(WaylandDesktopInput, WithoutUinputTheStatusBarSaysSoOnceAndNothingMoves) {
  NoticeBoard notices;
  const ShownNotices status(notices);
  WindowQueue window;
  WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(),
                              UinputPointerFactory("/nonexistent/uinput"));
  desktop.MoveCursor({10, 20});
  desktop.SendButton(MouseButton::LeftDown);
  desktop.SendButton(MouseButton::LeftUp);
  EXPECT_FALSE(desktop.HasPointer());
  desktop.SetScreens(kTwoScreens);  // tries again, says nothing more
  ASSERT_TRUE(window.RunNext());
  ASSERT_TRUE(window.RunNext());
  EXPECT_EQ(status.shown, (std::vector<std::string>{kNoUinputNotice}));
  EXPECT_EQ(desktop.ReadCursor(), std::nullopt) << "a move that did not happen is not reported";
}

TEST(WaylandDesktopInput, ThePositionReadIsTheLastOneKnownAndAHoldTakesItsPointOnce) {
  NoticeBoard notices;
  WindowQueue window;
  WaylandDesktopInput desktop(kOneScreen, notices, window.Poster(),
                              UinputPointerFactory("/nonexistent/uinput"));
  EXPECT_EQ(desktop.ReadCursor(), std::nullopt);
  EXPECT_EQ(desktop.ReadCursorAtHold(), std::nullopt);
  desktop.HoldAt(ScreenPoint{1380, 200});
  EXPECT_EQ(desktop.ReadCursorAtHold(), (ScreenPoint{1380, 200}));
  EXPECT_EQ(desktop.ReadCursor(), (ScreenPoint{1380, 200}));
  EXPECT_EQ(desktop.ReadCursorAtHold(), std::nullopt) << "a point is held once";
}

// The desktop's pointer is read by the desktop when it gets to it, and
// stamped then: a wait starts once it has read what came before.
TEST(WaylandDesktopInput, AWaitStartsOnceTheDesktopsPointerHasBeenRead) {
  struct RecordingPointer : VirtualPointer {
    bool Move(ScreenPoint) override {
      calls.push_back("move");
      return true;
    }
    void Button(MouseButton) override { calls.push_back("button"); }
    void Flush() override { calls.push_back("flush"); }
    Log calls;
  } pointer;
  NoticeBoard notices;
  WaylandDesktopInput desktop(kOneScreen, notices, {}, UinputPointerFactory("/nonexistent/uinput"),
                              WaylandDesktopInput::Route::Undecided);
  const auto lent = Lent(pointer);
  desktop.RouteThroughDesktop(lent);
  desktop.MoveCursor({1, 2});
  desktop.SendButton(MouseButton::LeftDown);
  desktop.SendButton(MouseButton::LeftUp);
  desktop.Wait(0);
  EXPECT_EQ(pointer.calls, (Log{"move", "button", "button", "flush"}));
}

// GNOME at 200 % without fractional scaling: the toolkit shows a 1920x1080
// screen as 960x540, the desktop lays it out in its physical pixels.
const ScreenLayout kPhysicalAt2{{{0, 0, 960, 540, "Virtual-1"}}, {{0, 0, 1920, 1080, "Virtual-1"}}};

TEST(WaylandDesktopInput, MovesGoToTheHeldSpotInTheDesktopsOwnCoordinates) {
  FakePointers devices;
  WindowQueue window;
  NoticeBoard notices;
  WaylandDesktopInput desktop(kPhysicalAt2, notices, window.Poster(), devices.Factory());
  ASSERT_TRUE(window.RunNext());
  desktop.MoveCursor({450, 250});
  EXPECT_EQ(desktop.ReadCursor(), (ScreenPoint{450, 250})) << "told as the program shows it";

  // The toolkit scaling on its own changes its coordinates, not the desktop's box.
  desktop.SetScreens({{{0, 0, 640, 360, "Virtual-1"}}, kPhysicalAt2.desktop});
  desktop.MoveCursor({320, 180});
  EXPECT_EQ(devices.Log(),
            (Log{"made 1920x1080", "opened 1920x1080", "move 900,500", "move 960,540"}));
}

// The desktop's pointer tells its screens itself, in no set order, and they
// serve even where the desktop's layout could not be read.
TEST(WaylandDesktopInput, TheDesktopsPointerTakesItsOwnRegions) {
  struct PointerWithRegions : VirtualPointer {
    bool Move(ScreenPoint point) override {
      moves.push_back(point);
      return true;
    }
    void Button(MouseButton) override {}
    std::vector<ScreenRect> Regions() const override {
      return {{1920, 0, 3840, 2160, {}}, {0, 0, 1920, 1080, {}}};
    }
    std::vector<ScreenPoint> moves;
  } pointer;
  const ScreenLayout mixed{{{0, 0, 1920, 1080, "HDMI-1"}, {1920, 0, 1920, 1080, "DP-1"}}, {}};
  NoticeBoard notices;
  WaylandDesktopInput desktop(mixed, notices, {}, UinputPointerFactory("/nonexistent/uinput"),
                              WaylandDesktopInput::Route::Undecided);
  const auto lent = Lent(pointer);
  desktop.RouteThroughDesktop(lent);
  desktop.MoveCursor({2000, 100});
  desktop.MoveCursor({100, 100});
  EXPECT_EQ(pointer.moves, (std::vector<ScreenPoint>{{2080, 200}, {100, 100}}));
}

TEST(UinputPointer, AMissingDeviceIsAnError) {
  EXPECT_THROW(UinputPointer({0, 0, 10, 10}, "/nonexistent/uinput"), std::system_error);
}

// Both ends of a pipe whose writes fail instead of blocking once it is full,
// as uinput's do when nobody reads the device.
struct NonBlockingPipe {
  NonBlockingPipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
  ~NonBlockingPipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void Fill() const {
    const char block[4096] = {};
    while (write(fds[1], block, sizeof block) > 0) {
    }
  }
  std::vector<input_event> Drain() const {
    std::vector<input_event> events;
    input_event event{};
    while (read(fds[0], &event, sizeof event) == sizeof event) {
      events.push_back(event);
    }
    return events;
  }
  int fds[2] = {-1, -1};
};

// After a report the kernel did not take, our values and the kernel's may
// differ: a move back to where the pointer was must still be seen as new.
TEST(WriteMove, AReportNotTakenWholeLeavesTheNextOneToMakeItsValuesNew) {
  NonBlockingPipe device;
  PointerAxes axes(kOneScreen);
  EXPECT_TRUE(WriteMove(device.fds[1], axes, {50, 60}));
  device.Drain();
  device.Fill();
  EXPECT_FALSE(WriteMove(device.fds[1], axes, {100, 200}));
  device.Drain();

  EXPECT_TRUE(WriteMove(device.fds[1], axes, {50, 60}));
  std::vector<std::pair<int, int>> written;
  for (const input_event& event : device.Drain()) {
    written.emplace_back(event.code, event.value);
  }
  EXPECT_EQ(written, (std::vector<std::pair<int, int>>{
                         {ABS_X, 51}, {ABS_X, 50}, {ABS_Y, 61}, {ABS_Y, 60}, {SYN_REPORT, 0}}));
}

// The first use waits until the compositor holds the new event node open.
TEST(SomeoneElseHolds, FindsTheNodeAmongOtherProcessesOpenFiles) {
  namespace fs = std::filesystem;
  const fs::path root = FreshTestFolder("proc");
  const auto process = [&](const std::string& pid, const std::vector<std::string>& targets) {
    fs::create_directories(root / pid / "fd");
    int n = 0;
    for (const std::string& target : targets) {
      fs::create_symlink(target, root / pid / "fd" / std::to_string(n++));
    }
  };
  process("12", {"/dev/null", "/dev/input/event3"});
  process(std::to_string(getpid()), {"/dev/input/event7"});
  process("self", {"/dev/input/event9"});
  std::ofstream(root / "uptime") << "1\n";
  fs::create_directories(root / "40");  // a process whose files cannot be read

  EXPECT_TRUE(SomeoneElseHolds("/dev/input/event3", root.string()));
  EXPECT_FALSE(SomeoneElseHolds("/dev/input/event7", root.string())) << "only we hold it";
  EXPECT_FALSE(SomeoneElseHolds("/dev/input/event9", root.string())) << "not a process";
  EXPECT_FALSE(SomeoneElseHolds("/dev/input/event4", root.string()));

  // What the wait asks to sleep, with a pause that sleeps not at all.
  const struct {
    const char* what;
    std::string node;
    bool wanted;
    std::vector<std::chrono::milliseconds> pauses;
  } rows[] = {
      {"held already: only the settle",
       "/dev/input/event3",
       true,
       {std::chrono::milliseconds(250)}},
      {"no longer wanted while waiting: no settle",
       "/dev/input/event4",
       false,
       {std::chrono::milliseconds(5)}},
      {"no node known: no wait", "", true, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::chrono::milliseconds> pauses;
    WaitUntilHeld(
        row.node, std::chrono::steady_clock::now(),
        [&](std::chrono::milliseconds time) {
          pauses.push_back(time);
          return row.wanted;
        },
        root.string());
    EXPECT_EQ(pauses, row.pauses);
  }
}

// The route that asked the desktop for its pointer owns it: once the route
// let it go, nothing is written through it and the desktop has no pointer.
TEST(WaylandDesktopInput, ADesktopPointerItsOwnerLetGoTakesNoMoreWrites) {
  struct Pointer : VirtualPointer {
    explicit Pointer(Log& log) : calls(log) {}
    bool Move(ScreenPoint) override {
      calls.push_back("move");
      return true;
    }
    void Button(MouseButton) override { calls.push_back("button"); }
    void Flush() override { calls.push_back("flush"); }
    Log& calls;
  };
  Log calls;
  auto pointer = std::make_shared<Pointer>(calls);
  NoticeBoard notices;
  WaylandDesktopInput desktop(kOneScreen, notices, {}, UinputPointerFactory("/nonexistent/uinput"),
                              WaylandDesktopInput::Route::Undecided);
  desktop.RouteThroughDesktop(pointer);
  desktop.MoveCursor({1, 2});
  EXPECT_TRUE(desktop.HasPointer());
  pointer.reset();
  EXPECT_FALSE(desktop.HasPointer());
  desktop.SendButton(MouseButton::LeftDown);
  desktop.MoveCursor({3, 4});
  desktop.Wait(0);
  desktop.SessionChanged();
  EXPECT_EQ(calls, (Log{"move"}));
}

}  // namespace
