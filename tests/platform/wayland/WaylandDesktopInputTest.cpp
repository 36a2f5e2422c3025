#include "TestFolder.h"
#include "desktop/wayland/UinputPointer.h"
#include "desktop/wayland/WaylandDesktopInput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// No machine here has uinput in its kernel: the real device is exercised on
// real compositors in the virtual machine tests. Here, what happens without it.
TEST(WaylandDesktopInput, WithoutUinputTheStatusBarSaysSoOnceAndNothingMoves) {
  NoticeBoard notices;
  std::vector<std::string> shown;
  notices.Listen([&](const std::string& text) { shown.push_back(text); });
  WaylandDesktopInput desktop({0, 0, 1280, 800}, notices, "/nonexistent/uinput");
  EXPECT_FALSE(desktop.HasPointer());
  desktop.MoveCursor({10, 20});
  desktop.SendButton(MouseButton::LeftDown);
  desktop.SendButton(MouseButton::LeftUp);
  desktop.SetDesktopBox({0, 0, 2560, 800});  // tries again, says nothing more
  EXPECT_EQ(shown, (std::vector<std::string>{kNoUinputNotice}));
  EXPECT_EQ(desktop.ReadCursor(), std::nullopt) << "a move that did not happen is not reported";
}

TEST(WaylandDesktopInput, ThePositionReadIsTheLastOneKnownAndAHoldTakesItsPointOnce) {
  NoticeBoard notices;
  WaylandDesktopInput desktop({0, 0, 1280, 800}, notices, "/nonexistent/uinput");
  EXPECT_EQ(desktop.ReadCursor(), std::nullopt);
  EXPECT_EQ(desktop.ReadCursorAtHold(), std::nullopt);
  desktop.PointerSeen({3, 4});
  EXPECT_EQ(desktop.ReadCursor(), (ScreenPoint{3, 4}));
  desktop.HoldAt(ScreenPoint{1380, 200});
  EXPECT_EQ(desktop.ReadCursorAtHold(), (ScreenPoint{1380, 200}));
  EXPECT_EQ(desktop.ReadCursor(), (ScreenPoint{1380, 200}));
  EXPECT_EQ(desktop.ReadCursorAtHold(), std::nullopt) << "a point is held once";
}

TEST(UinputPointer, AMissingDeviceIsAnError) {
  EXPECT_THROW(UinputPointer({0, 0, 10, 10}, "/nonexistent/uinput"), std::system_error);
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
}

}  // namespace
