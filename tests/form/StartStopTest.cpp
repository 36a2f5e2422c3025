#include "FormFixture.h"
#include "outreach/SiteLinks.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using StartStop = FormTest;

constexpr std::uint16_t kF8 = 0xC000, kF9 = 0xC001, kCtrlS = 0xC002, kCtrlA = 0xC003;

TEST_F(StartStop, HotKeysAreAtomsNamedBySlotRegisteredInOrderAndReleasedAtDestroy) {
  EXPECT_EQ(form->HotKeyIds, (std::vector<std::uint16_t>{kF8, kF9, kCtrlS, kCtrlA}));
  EXPECT_EQ(hot_keys.atoms, (std::map<std::string, std::uint16_t>{
                                {"1", kF8}, {"2", kF9}, {"11", kCtrlS}, {"12", kCtrlA}}));
  EXPECT_EQ(hot_keys.registered,
            (std::vector<RecordingHotKeys::Registration>{
                {kF8, 0, 0x77}, {kF9, 0, 0x78}, {kCtrlS, 2, 0x53}, {kCtrlA, 2, 0x41}}));
  backend.UserClick(form->Button4);
  EXPECT_EQ(hot_keys.unregistered, (std::vector<std::uint16_t>{kF8, kF9, kCtrlS, kCtrlA}));
  EXPECT_EQ(hot_keys.deleted, (std::vector<std::uint16_t>{kF8, kF9, kCtrlS, kCtrlA}));
}

TEST_F(StartStop, ARefusedRegistrationSaysNothing) {
  HeadlessWorld world;
  world.hot_keys.refuse = true;
  TApplication other_app(world.backend);
  TForm1 other(other_app, world.Services());
  other_app.CreateForm(other);
  EXPECT_TRUE(world.backend.Boxes().empty());
  EXPECT_EQ(other.HotKeyIds.size(), 4u);
}

TEST_F(StartStop, StartChecksTheListThenThePeriod) {
  struct Case {
    std::vector<std::string> list;
    const char* period;
    std::vector<std::string> boxes;
    bool enabled;
    std::uint32_t interval;
    std::size_t shortcuts;
  } const cases[] = {
      {{}, "", {"请添加坐标."}, false, 0, 0},
      {{}, "1000", {"请添加坐标."}, false, 0, 0},
      {{"1|1|leftclick"}, "", {"请设置鼠标自动点击时间周期."}, false, 0, 0},
      {{"1|1|leftclick"}, "1000", {}, true, 1000, 2},
      {{"1|1|leftclick"}, "0", {}, true, 0, 2},
      {{"1|1|leftclick"}, "$10", {}, true, 16, 2},
      {{"1|1|leftclick"}, "-1", {}, true, 0xFFFFFFFFu, 2},
      {{"1|1|leftclick"}, "abc", {"'abc' is not a valid integer value."}, true, 0, 0},
      {{"1|1|leftclick"}, "1000 ", {"'1000 ' is not a valid integer value."}, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("period \"") + c.period + "\", " + std::to_string(c.list.size()) +
                 " entries");
    SetUp();
    shell.shortcuts.clear();
    for (const auto& entry : c.list) {
      form->ListBoxXY.Add(entry);
    }
    form->EditClickTime.SetText(c.period);
    const std::size_t before = backend.Boxes().size();
    backend.UserClick(form->Button3);
    std::vector<std::string> texts;
    for (std::size_t i = before; i < backend.Boxes().size(); ++i) {
      texts.push_back(backend.Boxes()[i].text);
    }
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(form->Timer_Click.Enabled(), c.enabled);
    EXPECT_EQ(form->Timer_Click.Interval(), c.interval);
    EXPECT_EQ(shell.shortcuts.size(), c.shortcuts);
  }
}

TEST_F(StartStop, ABadPeriodLeavesARunningRunnerRunningWithItsOldPeriod) {
  form->ListBoxXY.Add("1|1|movemouse");
  backend.UserClick(form->Button3);
  form->EditClickTime.SetText("abc");
  backend.UserClick(form->Button3);
  EXPECT_TRUE(form->Timer_Click.Running());
  EXPECT_EQ(form->Timer_Click.Interval(), 1000u);

  // A new period takes effect at once and counts from now; start again makes the shortcuts again.
  backend.RunFor(300);
  form->EditClickTime.SetText("500");
  backend.UserClick(form->Button3);
  EXPECT_EQ(backend.NextTick(form->Timer_Click), clock.Now() + 500);
  EXPECT_EQ(shell.shortcuts.size(), 4u);

  form->EditClickTime.SetText("0");  // period 0 stops a running runner
  backend.UserClick(form->Button3);
  EXPECT_FALSE(form->Timer_Click.Running());
  EXPECT_TRUE(form->Timer_Click.Enabled());
}

TEST_F(StartStop, TheRunnerTicksOverTheListAndF9OrCtrlAStopIt) {
  for (const std::uint16_t stop_key : {kF9, kCtrlA}) {
    SetUp();
    form->ListBoxXY.Add("10|20|leftclick");
    form->EditClickTime.SetText("1000");
    backend.PressHotKey(*form, kF8);
    backend.RunFor(2000);  // ticks at 1000 (800 ms long) and 2000
    desktop.ClearCalls();
    backend.PressHotKey(*form, stop_key);
    backend.RunFor(5000);
    EXPECT_FALSE(form->Timer_Click.Enabled());
    EXPECT_EQ(form->Timer_Click.Interval(), 0u);
    EXPECT_EQ(form->StatusBar1.Text(), "已经停止...");
    for (const auto& call : desktop.Calls()) {
      EXPECT_NE(call.kind, RecordingDesktop::Kind::Button) << "a click after the stop";
    }
  }
}

TEST_F(StartStop, StopWhileIdleSetsTheStatusTextAnyway) {
  EXPECT_NE(form->StatusBar1.Text(), "已经停止...");
  backend.PressHotKey(*form, kF9);
  backend.RunPosted();
  EXPECT_EQ(form->StatusBar1.Text(), "已经停止...");
  EXPECT_FALSE(form->Timer_Click.Enabled());
}

TEST_F(StartStop, CtrlSHoldsTheTracker) {
  backend.PressHotKey(*form, kCtrlS);
  backend.RunPosted();
  EXPECT_FALSE(form->TimerGetXY.Enabled());
  desktop.PlaceCursor({5, 6});
  backend.RunFor(500);
  EXPECT_EQ(form->Edit_X.Text(), "0");
}

// A desktop that can read the cursor only on request (Wayland) answers the
// hold with the point under it; elsewhere the hold keeps the last reading.
TEST_F(StartStop, CtrlSShowsThePointReadAtTheHoldWhileTracking) {
  struct Case {
    const char* what;
    bool held_before;
    std::optional<ScreenPoint> at_hold;
    const char* x;
    const char* y;
  };
  const Case cases[] = {
      {"tracking, the desktop read the point", false, ScreenPoint{1380, 200}, "1380", "200"},
      {"tracking, the desktop could not tell", false, std::nullopt, "7", "8"},
      {"already held: the held point stays", true, ScreenPoint{1380, 200}, "7", "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->TimerGetXY.SetEnabled(true);
    desktop.PlaceCursor({7, 8});
    backend.RunFor(100);
    ASSERT_EQ(form->Edit_X.Text(), "7");
    desktop.PlaceCursor({9, 9});
    if (c.held_before) {
      form->TimerGetXY.SetEnabled(false);
    }
    desktop.SetPointAtHold(c.at_hold);
    backend.PressHotKey(*form, kCtrlS);
    backend.RunPosted();
    EXPECT_FALSE(form->TimerGetXY.Enabled());
    EXPECT_EQ(form->Edit_X.Text(), c.x);
    EXPECT_EQ(form->Edit_Y.Text(), c.y);
  }
}

// Every writer of the status bar, with what the desktop lacks standing: the
// usual texts replace the notice, and asking for what is missing (a start, a
// hold) brings it back.
TEST_F(StartStop, NoticesAgainstEverythingThatWritesTheStatusBar) {
  constexpr char kNotice[] = "不能点击";
  const std::string site = SiteStatusText();
  struct Case {
    const char* what;
    bool notice;
    std::function<void()> act;
    std::string status;
  } const cases[] = {
      {"the notice alone", true, [] {}, kNotice},
      {"the pointer over the settings", true, [this] { form->GroupBox1.OnMouseMove(); }, site},
      {"F9", true, [this] { backend.PressHotKey(*form, kF9); }, kStoppedText},
      {"Ctrl+A", true, [this] { backend.PressHotKey(*form, kCtrlA); }, kStoppedText},
      {"start after the pointer crossed the settings", true,
       [this] {
         form->GroupBox1.OnMouseMove();
         backend.UserClick(form->Button3);
       },
       kNotice},
      {"F8 after F9", true,
       [this] {
         backend.PressHotKey(*form, kF9);
         backend.PressHotKey(*form, kF8);
       },
       kNotice},
      {"Ctrl+S after the pointer crossed the settings", true,
       [this] {
         form->GroupBox1.OnMouseMove();
         backend.PressHotKey(*form, kCtrlS);
       },
       kNotice},
      {"a start refused for an empty list", true,
       [this] {
         form->ListBoxXY.Clear();
         form->GroupBox1.OnMouseMove();
         backend.UserClick(form->Button3);
         backend.RunPosted();
       },
       site},
      {"the notice withdrawn after F9", true,
       [this, kNotice] {
         backend.PressHotKey(*form, kF9);
         backend.RunPosted();
         notices.Withdraw(kNotice);
       },
       site},
      {"a second notice after F9", true,
       [this] {
         backend.PressHotKey(*form, kF9);
         backend.RunPosted();
         notices.Post("没有热键");
       },
       "不能点击；没有热键"},
      {"start with nothing lacking", false, [this] { backend.UserClick(form->Button3); }, site},
      {"Ctrl+S with nothing lacking", false, [this] { backend.PressHotKey(*form, kCtrlS); }, site},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notices = NoticeBoard();
    if (c.notice) {
      notices.Post(kNotice);
    }
    SetUp();
    form->ListBoxXY.Add("1|1|leftclick");
    c.act();
    backend.RunPosted();
    EXPECT_EQ(form->StatusBar1.Text(), c.status);
  }
}

TEST(Notices, AStandingNoticeIsPostedOnceAndWithdrawnOnce) {
  NoticeBoard board;
  std::vector<std::string> shown;
  board.Listen([&](const std::string& text) { shown.push_back(text); });
  board.Post("one");
  board.Post("two");
  board.Post("one");
  board.Withdraw("one");
  board.Withdraw("one");
  board.Withdraw("two");
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "one；two", "two", ""}));
}

TEST(Notices, ALaterNoticeDoesNotHideAnEarlierOneAndNoneIsLostBeforeAnyoneListens) {
  NoticeBoard board;
  board.Post("one");
  board.Post("two");
  std::vector<std::string> shown;
  board.Listen([&](const std::string& text) { shown.push_back(text); });
  board.Post("three");
  EXPECT_EQ(shown, (std::vector<std::string>{"one；two", "one；two；three"}));
}

TEST_F(StartStop, AHotKeyPressedDuringATickIsHandledAfterIt) {
  form->ListBoxXY.Add("1|1|rightclick");  // a tick lasts 1100 ms
  form->EditClickTime.SetText("100");
  backend.UserClick(form->Button3);
  bool pressed = false;
  form->Timer_Click.OnTimer = [&] {
    if (!pressed) {
      pressed = true;
      backend.PressHotKey(*form, kF9);  // arrives while the tick runs
    }
    form->Timer_ClickTimer();
  };
  form->TimerGetXY.SetEnabled(false);
  backend.RunFor(100);
  EXPECT_EQ(clock.Now(), 1200u) << "the whole tick ran";
  EXPECT_EQ(desktop.Calls().size(), 5u) << "move, down, up, 300 and 800 ms";
  EXPECT_FALSE(form->Timer_Click.Enabled());
}

TEST_F(StartStop, DispatchActsOnEveryMatchingIdInItsOrder) {
  // Two slots with one id: the same key both holds the tracker and starts.
  form->HotKeyIds = {kCtrlS, kF9, kCtrlS, kCtrlA};
  form->ListBoxXY.Add("1|1|movemouse");
  backend.PressHotKey(*form, kCtrlS);
  backend.RunPosted();
  EXPECT_FALSE(form->TimerGetXY.Enabled());
  EXPECT_TRUE(form->Timer_Click.Running());

  // Ctrl+A then F9 on one id: stops once each, the status text set.
  form->HotKeyIds = {kF8, kCtrlA, kCtrlS, kCtrlA};
  backend.PressHotKey(*form, kCtrlA);
  backend.RunPosted();
  EXPECT_FALSE(form->Timer_Click.Running());
  EXPECT_EQ(form->StatusBar1.Text(), "已经停止...");
}

TEST_F(StartStop, BoxesDoNotStopTheKeysOrTheRunner) {
  form->ListBoxXY.Add("1|1|movemouse");
  std::vector<std::string> seen;
  backend.on_box = [&](const MessageBoxRequest& box) {
    seen.push_back(box.text + " at depth " + std::to_string(backend.OpenBoxes()));
    if (box.text == "请设置鼠标自动点击时间周期." && backend.OpenBoxes() == 1) {
      backend.PressHotKey(*form, kF8);  // F8 again behind the box: a second box
      backend.RunPosted();
    }
  };
  form->EditClickTime.SetText("");
  backend.PressHotKey(*form, kF8);
  backend.RunPosted();
  EXPECT_EQ(seen, (std::vector<std::string>{"请设置鼠标自动点击时间周期. at depth 1",
                                            "请设置鼠标自动点击时间周期. at depth 2"}));

  // F9 while a box is open stops the runner.
  form->EditClickTime.SetText("1000");
  backend.UserClick(form->Button3);
  backend.on_box = [&](const MessageBoxRequest&) {
    backend.PressHotKey(*form, kF9);
    backend.RunPosted();
  };
  app.MessageBox("open");
  EXPECT_FALSE(form->Timer_Click.Running());
}

TEST_F(StartStop, ARunnerErrorDoesNotPileUpReports) {
  form->ListBoxXY.Add("1|1|movemouse");
  form->ListBoxXY.Add("x|2|leftclick");
  form->EditClickTime.SetText("100");
  backend.UserClick(form->Button3);
  // The report stays open for ten seconds, in which time the timer fires on.
  backend.on_box = [&](const MessageBoxRequest&) { backend.RunFor(10000); };
  backend.RunFor(100);
  ASSERT_EQ(backend.Boxes().size(), 1u);
  EXPECT_EQ(backend.Boxes()[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(backend.Boxes()[0].icon, BoxIcon::Error);
  EXPECT_TRUE(form->Timer_Click.Running()) << "the runner is not switched off";

  // Once the box is closed, the next tick starts from the first entry again.
  backend.on_box = nullptr;
  desktop.ClearCalls();
  backend.RunFor(1000);
  ASSERT_FALSE(desktop.Calls().empty());
  EXPECT_EQ(desktop.Calls().front().point, (ScreenPoint{1, 1}));
}

TEST_F(StartStop, AMissingTagIsReportedWithoutAFullStop) {
  form->ListBoxXY.Add("100|200");
  form->EditClickTime.SetText("100");
  backend.UserClick(form->Button3);
  backend.RunFor(100);
  ASSERT_FALSE(backend.Boxes().empty());
  EXPECT_EQ(backend.Boxes()[0].text, "List index out of bounds (2)");
}

}  // namespace
