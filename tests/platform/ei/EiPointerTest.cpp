#include "StandInEis.h"
#include "desktop/ei/EiPointer.h"

#include <QTest>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

constexpr int kPatienceMs = 30000;
// Two screens side by side, the second lower than the first is tall.
const std::vector<ScreenRect> kTwoScreens{{0, 0, 1280, 800, {}}, {1280, 0, 1920, 1080, {}}};

struct Connected {
  explicit Connected(std::vector<ScreenRect> regions = kTwoScreens)
      : eis(std::move(regions)),
        pointer(
            UniqueFd(eis.AddClient()), [this] { ++ready; }, [this] { ++lost; },
            [this] { return in_front; }) {}
  bool AwaitLog(const std::string& entry) {
    return QTest::qWaitFor(
        [&] {
          const Log log = eis.Log();
          return !log.empty() && log.back() == entry;
        },
        kPatienceMs);
  }
  // Ready to write, with the log so far taken.
  bool AwaitWritable() {
    const bool writable =
        QTest::qWaitFor([&] { return ready == 1; }, kPatienceMs) && AwaitLog("start");
    eis.TakeLog();
    return writable;
  }
  StandInEis eis;
  int ready = 0;
  int lost = 0;
  // Whether the program's session is in front.
  bool in_front = true;
  EiPointer pointer;
};

// Their sizes are what a held point is scaled by: GNOME's are physical pixels.
TEST(EiPointer, TellsTheRegionsOfItsDevice) {
  Connected desktop({{0, 0, 3840, 2160}, {3840, 0, 1920, 1080}});
  ASSERT_TRUE(desktop.AwaitWritable());
  EXPECT_EQ(desktop.pointer.Regions(),
            (std::vector<ScreenRect>{{0, 0, 3840, 2160, {}}, {3840, 0, 1920, 1080, {}}}));
}

TEST(EiPointer, MovesAndButtonsArriveAtTheirPointsEachInAFrame) {
  Connected desktop;
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.ready == 1; }, kPatienceMs));
  ASSERT_TRUE(desktop.AwaitLog("start"));
  desktop.pointer.Move({1380, 200});
  desktop.pointer.Button(MouseButton::LeftDown);
  desktop.pointer.Button(MouseButton::LeftUp);
  desktop.pointer.Move({-10, 900});
  desktop.pointer.Button(MouseButton::RightDown);
  desktop.pointer.Button(MouseButton::RightUp);
  ASSERT_TRUE(desktop.AwaitLog("frame") &&
              QTest::qWaitFor([&] { return desktop.eis.Log().size() == 13; }, kPatienceMs));
  EXPECT_EQ(desktop.eis.Log(), (Log{"start", "move 1380,200", "frame", "button 272 down", "frame",
                                    "button 272 up", "frame", "move 0,799", "frame",
                                    "button 273 down", "frame", "button 273 up", "frame"}));
}

// Nothing is queued for a session that is not in front.
TEST(EiPointer, WritesNothingWhileTheSessionIsAway) {
  Connected desktop;
  ASSERT_TRUE(desktop.AwaitLog("start"));
  desktop.in_front = false;
  desktop.pointer.SessionChanged();
  ASSERT_TRUE(desktop.AwaitLog("stop"));
  desktop.pointer.Move({1, 2});
  desktop.pointer.Button(MouseButton::LeftDown);
  desktop.in_front = true;
  desktop.pointer.SessionChanged();
  desktop.pointer.Move({5, 6});
  ASSERT_TRUE(desktop.AwaitLog("frame"));
  EXPECT_EQ(desktop.eis.Log(), (Log{"start", "stop", "start", "move 5,6", "frame"}));
  EXPECT_EQ(desktop.ready, 1) << "ready is told once";
}

// The desktop's pointer reaches our session alone, and whether the desktop
// lets go of a button held when emulation stops is the desktop's affair: a
// button left held would drag the user's mouse on the way back. While the
// session is away, moves and presses go nowhere, but held buttons are
// released, whichever comes first: the release or the word of the switch.
TEST(EiPointer, ButtonsHeldWhenTheSessionLeavesAreReleased) {
  const struct {
    const char* what;
    bool told_first;
  } rows[] = {
      {"the left release comes before the switch is told", false},
      {"the switch is told first", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Connected desktop;
    ASSERT_TRUE(desktop.AwaitWritable());
    desktop.pointer.Move({1, 2});
    desktop.pointer.Button(MouseButton::LeftDown);
    desktop.pointer.Button(MouseButton::RightDown);
    desktop.pointer.Flush();
    desktop.eis.TakeLog();
    desktop.in_front = false;
    if (row.told_first) {
      desktop.pointer.SessionChanged();
    }
    desktop.pointer.Button(MouseButton::LeftUp);
    desktop.pointer.Move({3, 4});
    desktop.pointer.Button(MouseButton::LeftDown);
    desktop.pointer.SessionChanged();
    desktop.pointer.Button(MouseButton::RightUp);
    desktop.pointer.Flush();
    EXPECT_EQ(desktop.eis.TakeLog(),
              (Log{"button 272 up", "frame", "button 273 up", "frame", "stop"}));
  }
}

// The owner letting the pointer go mid-click, as at the program's end.
TEST(EiPointer, AButtonHeldWhenThePointerGoesIsReleased) {
  StandInEis eis(kTwoScreens);
  int ready = 0;
  auto pointer = std::make_unique<EiPointer>(
      UniqueFd(eis.AddClient()), [&] { ++ready; }, [] {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 1; }, kPatienceMs));
  pointer->Move({1, 2});
  pointer->Button(MouseButton::RightDown);
  pointer.reset();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Log log = eis.Log();
        return !log.empty() && log.back() == "disconnected";
      },
      kPatienceMs));
  EXPECT_EQ(eis.Log(), (Log{"start", "move 1,2", "frame", "button 273 down", "frame",
                            "button 273 up", "frame", "stop", "disconnected"}));
}

// The runner's waits start when Flush returns; the desktop stamps what it
// reads with the time it reads it. So nothing is left for it to read then.
TEST(EiPointer, EverythingWrittenIsTakenByTheDesktopBeforeFlushReturns) {
  Connected desktop;
  ASSERT_TRUE(desktop.AwaitWritable());
  for (const ScreenPoint point : {ScreenPoint{100, 200}, ScreenPoint{300, 400}}) {
    desktop.pointer.Move(point);
    desktop.pointer.Button(MouseButton::LeftDown);
    desktop.pointer.Button(MouseButton::LeftUp);
    desktop.pointer.Flush();
    const std::string move = "move " + std::to_string(point.x) + "," + std::to_string(point.y);
    EXPECT_EQ(desktop.eis.TakeLog(),
              (Log{move, "frame", "button 272 down", "frame", "button 272 up", "frame"}));
  }
}

// A desktop that does not read costs a flush the bound, not the program.
TEST(EiPointer, AFlushReturnsWhenTheDesktopDoesNotAnswerAndTheNextStillWorks) {
  Connected desktop;
  ASSERT_TRUE(desktop.AwaitWritable());
  desktop.eis.Hold();
  desktop.pointer.Move({1, 2});
  desktop.pointer.Button(MouseButton::LeftDown);
  desktop.pointer.Flush();
  EXPECT_TRUE(desktop.eis.TakeLog().empty()) << "the desktop read nothing";
  EXPECT_TRUE(desktop.pointer.Writable());
  desktop.eis.Resume();
  desktop.pointer.Button(MouseButton::LeftUp);
  desktop.pointer.Flush();
  EXPECT_EQ(desktop.eis.TakeLog(),
            (Log{"move 1,2", "frame", "button 272 down", "frame", "button 272 up", "frame"}));
  EXPECT_EQ(desktop.lost, 0);
}

// What the desktop says while a flush waits is heard then, not only once
// Qt's loop runs again.
TEST(EiPointer, TheDesktopEndingTheConnectionBeforeAFlushIsToldWithinIt) {
  Connected desktop;
  ASSERT_TRUE(desktop.AwaitWritable());
  desktop.eis.Disconnect();
  desktop.pointer.Move({1, 2});
  desktop.pointer.Button(MouseButton::LeftDown);
  desktop.pointer.Button(MouseButton::LeftUp);
  desktop.pointer.Flush();
  EXPECT_EQ(desktop.lost, 1);
  EXPECT_FALSE(desktop.pointer.Writable());
  desktop.pointer.Button(MouseButton::LeftDown);  // goes nowhere, and does not wait
  desktop.pointer.Flush();
  EXPECT_EQ(desktop.lost, 1);
}

TEST(EiPointer, TheDesktopEndingTheConnectionIsToldOnce) {
  Connected desktop;
  ASSERT_TRUE(desktop.AwaitLog("start"));
  desktop.eis.Disconnect();
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.lost == 1; }, kPatienceMs));
  desktop.pointer.Move({1, 2});  // goes nowhere, and does not crash
  EXPECT_FALSE(desktop.pointer.Writable());
}

}  // namespace
