#include "base/AppError.h"
#include "desktop/VirtualClock.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Timer.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class ControlLayer : public ::testing::Test {
 protected:
  void SetUp() override { app.SetTitle("Vardelin"); }

  // Records when each tick starts; a tick may take time of its own.
  void Count(TTimer& timer, std::uint64_t tick_length = 0) {
    timer.OnTimer = [this, tick_length] {
      ticks.push_back(clock.Now());
      clock.Advance(tick_length);
    };
  }

  VirtualClock clock;
  HeadlessBackend backend{clock};
  TApplication app{backend};
  std::vector<std::uint64_t> ticks;
};

TEST_F(ControlLayer, ATimerTicksOnlyWhileEnabledWithANonZeroPeriod) {
  TTimer timer(app, "t", false, 0);
  Count(timer);
  backend.RunFor(1000);
  timer.SetEnabled(true);  // period still 0
  backend.RunFor(1000);
  EXPECT_TRUE(ticks.empty());

  timer.SetInterval(300);
  backend.RunFor(1000);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{2300, 2600, 2900}));

  timer.SetEnabled(false);
  backend.RunFor(1000);
  timer.SetEnabled(true);
  timer.SetInterval(0);
  backend.RunFor(1000);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(ControlLayer, ANewValueRestartsTheCountAndTheSameValueChangesNothing) {
  TTimer timer(app, "t", true, 1000);
  Count(timer);
  backend.RunFor(600);
  timer.SetInterval(1000);  // the same: keeps its schedule
  timer.SetEnabled(true);
  backend.RunFor(600);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000}));

  timer.SetInterval(500);  // at 1200: counts from here
  backend.RunFor(600);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 1700}));

  timer.SetEnabled(false);  // at 1800
  timer.SetEnabled(true);
  backend.RunFor(600);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 1700, 2300}));
}

TEST_F(ControlLayer, ALateTickComesOnceAndTicksFollowBackToBack) {
  TTimer timer(app, "t", true, 1000);
  Count(timer, 5000);  // every tick takes five periods
  backend.RunFor(16000);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 6000, 11000, 16000}));
}

TEST_F(ControlLayer, TicksDoNotOverlapWhileATickHasABoxOpen) {
  TTimer timer(app, "t", true, 100);
  int boxes_opened = 0;
  timer.OnTimer = [&] {
    ticks.push_back(clock.Now());
    app.MessageBox("tick");
  };
  // The box stays open for a second, during which the loop keeps running.
  backend.on_box = [&](const MessageBoxRequest&) {
    ++boxes_opened;
    backend.RunFor(1000);
  };
  backend.RunFor(100);
  EXPECT_EQ(boxes_opened, 1);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{100}));
  EXPECT_EQ(clock.Now(), 1100u);
}

TEST_F(ControlLayer, ARefusedTimerRaisesAndKeepsTheNewValue) {
  backend.timer_limit = 0;
  TTimer timer(app, "t", false, 0);
  try {
    timer.SetInterval(250);  // disabled: asks the system for nothing
    timer.SetEnabled(true);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 250u);
  EXPECT_EQ(backend.NextTick(timer), std::nullopt);
}

TEST_F(ControlLayer, TheSimpleBoxAndTheErrorReport) {
  app.MessageBox("请添加坐标.");
  app.ShowException(AppError("'abc' is not a valid integer value"));
  app.ShowException(AppError("List index out of bounds (2)"));
  const std::vector<MessageBoxRequest> expected{
      {"Vardelin", "请添加坐标.", BoxIcon::None, ""},
      {"Vardelin", "'abc' is not a valid integer value.", BoxIcon::Error, ""},
      {"Vardelin", "List index out of bounds (2)", BoxIcon::Error, ""},
  };
  EXPECT_EQ(backend.Boxes(), expected);
}

TEST_F(ControlLayer, AnErrorLeavingAHandlerIsReportedAndTheLoopGoesOn) {
  TTimer timer(app, "t", true, 100);
  timer.OnTimer = [&] {
    ticks.push_back(clock.Now());
    throw std::runtime_error("tick failed");
  };
  backend.RunFor(300);
  EXPECT_EQ(ticks.size(), 3u);
  ASSERT_EQ(backend.Boxes().size(), 3u);
  EXPECT_EQ(backend.Boxes()[0].text, "tick failed.");
  EXPECT_EQ(backend.Boxes()[0].icon, BoxIcon::Error);
}

TEST_F(ControlLayer, BoxesNestAndPostedMessagesRunWhileOneIsOpen) {
  int depth_seen = 0;
  backend.on_box = [&](const MessageBoxRequest& box) {
    if (box.text == "outer") {
      backend.Post([&] { app.MessageBox("inner"); });
      backend.RunPosted();
    } else {
      depth_seen = backend.OpenBoxes();
    }
  };
  app.MessageBox("outer");
  EXPECT_EQ(depth_seen, 2);
  EXPECT_EQ(backend.Boxes().size(), 2u);
}

TEST_F(ControlLayer, AListThatRefusesAnItemKeepsTheOnesBefore) {
  backend.list_capacity = 2;
  struct Form : TForm {
    explicit Form(TApplication& a) : TForm(a, "F"), list(a, "L", this) { Add(list); }
    TListBox list;
  } form(app);
  app.CreateForm(form);
  form.list.Add("a");
  form.list.Add("b");
  try {
    form.list.Add("c");
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_STREQ(e.what(), "Unable to insert a line");
  }
  EXPECT_EQ(form.list.Items(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
