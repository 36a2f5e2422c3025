#include "program/qt/WaylandOutputs.h"

#include "StandInCompositor.h"
#include "ToolkitConnection.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <ostream>
#include <vector>

void PrintTo(const ScreenRect& screen, std::ostream* out) {
  *out << screen.name << " " << screen.width << "x" << screen.height << "+" << screen.x << "+"
       << screen.y;
}

namespace {

// One pass of Qt's loop as the program runs it: idle once, then done.
void OnePass() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

using WaylandOutputsTest = StandInCompositorTest;

// The toolkit may tell of a change late, or never (here there is no toolkit's
// screen at all): what the compositor sends is taken on the next pass of the
// loop all the same, and told once; a pass without news tells nothing.
TEST_F(WaylandOutputsTest, EachChangeIsToldOnTheNextPassOfTheLoop) {
  const ScreenRect left{0, 0, 1280, 720, "DP-1"};
  const ScreenRect right{1280, 0, 1920, 1080, "HDMI-A-1"};
  compositor_.AddOutput(left);
  compositor_.AddOutput(right);
  ToolkitConnection connection(compositor_);
  std::vector<ScreenRect> told;
  int tellings = 0;
  WaylandOutputs outputs(connection.get(), [&] {
    told = outputs.Screens();
    ++tellings;
  });
  ASSERT_TRUE(connection.Until([&] { return outputs.Screens() == std::vector{left, right}; }));

  const ScreenRect scaled{0, 0, 1024, 576, "DP-1"};
  const ScreenRect moved{1024, 0, 1920, 1080, "HDMI-A-1"};
  const struct {
    const char* name;
    std::function<void()> change;
    int tellings;
    std::vector<ScreenRect> screens;
  } cases[] = {
      {"scaled", [&] { compositor_.PlaceOutput(0, scaled); }, 1, {scaled, right}},
      {"moved beside it", [&] { compositor_.PlaceOutput(1, moved); }, 1, {scaled, moved}},
      {"no news", [] {}, 0, {scaled, moved}},
      {"taken away", [&] { compositor_.RemoveOutput(0); }, 1, {moved}},
  };
  for (const auto& c : cases) {
    c.change();
    connection.Turn();
    const int before = tellings;
    OnePass();
    EXPECT_EQ(tellings - before, c.tellings) << c.name;
    EXPECT_EQ(told, c.screens) << c.name;
  }
}

}  // namespace
