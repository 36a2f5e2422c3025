#include "base/AppError.h"
#include "desktop/VirtualClock.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Timer.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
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

// A small form: a field and a button at the top level, and a frame holding an
// option pair and a second field.
class FocusForm : public TForm {
 public:
  explicit FocusForm(TApplication& app) : TForm(app, "Focus") {
    for (TControl* control :
         {static_cast<TControl*>(&frame), static_cast<TControl*>(&top_edit),
          static_cast<TControl*>(&button), static_cast<TControl*>(&option_a),
          static_cast<TControl*>(&option_b), static_cast<TControl*>(&inner_edit)}) {
      Add(*control);
    }
  }
  TGroupBox frame{App(), "frame", this};
  TEdit top_edit{App(), "top_edit", this};
  TButton button{App(), "button", this};
  TRadioButton option_a{App(), "option_a", &frame};
  TRadioButton option_b{App(), "option_b", &frame};
  TEdit inner_edit{App(), "inner_edit", &frame};
};

TEST_F(ControlLayer, TheFirstTabStopIsFoundInTabOrderAcrossContainers) {
  struct Case {
    const char* what;
    std::function<void(FocusForm&)> arrange;
    const char* expected;  // nullptr: no control takes the focus
  };
  const std::vector<Case> cases{
      {"the lowest order, not the first made",
       [](FocusForm& f) {
         f.button.SetTabOrder(0);
         f.top_edit.SetTabOrder(1);
       },
       "button"},
      {"a hidden control is passed over",
       [](FocusForm& f) {
         f.top_edit.SetTabOrder(0);
         f.button.SetTabOrder(1);
         f.top_edit.SetVisible(false);
       },
       "button"},
      {"a container without a place comes after the ordered controls",
       [](FocusForm& f) {
         f.button.SetTabOrder(0);
         f.inner_edit.SetTabOrder(0);
       },
       "button"},
      {"inside a container, by its own order",
       [](FocusForm& f) {
         f.option_a.SetTabOrder(1);
         f.inner_edit.SetTabOrder(2);
         f.option_a.SetChecked(true);
       },
       "option_a"},
      {"an unchecked option is no tab stop",
       [](FocusForm& f) {
         f.option_a.SetTabOrder(0);
         f.option_b.SetTabOrder(1);
         f.inner_edit.SetTabOrder(2);
         f.option_b.SetChecked(true);
       },
       "option_b"},
      {"a hidden container hides its controls",
       [](FocusForm& f) {
         f.inner_edit.SetTabOrder(0);
         f.frame.SetVisible(false);
       },
       nullptr},
      {"no tab stop at all", [](FocusForm&) {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualClock own_clock;
    HeadlessBackend own_backend{own_clock};
    TApplication own_app{own_backend};
    FocusForm form(own_app);
    c.arrange(form);
    own_app.CreateForm(form);
    const TControl* focused = own_backend.Focused();
    EXPECT_EQ(focused == nullptr ? std::string("nothing") : focused->Name(),
              c.expected == nullptr ? std::string("nothing") : std::string(c.expected));
    EXPECT_EQ(form.FirstTabStop(), focused);
  }
}

}  // namespace
