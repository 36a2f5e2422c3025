#include "HeadlessWorld.h"
#include "desktop/HotKeyTable.h"
#include "program/StartUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Has(const std::vector<std::string>& steps, const char* step) {
  return std::ranges::find(steps, step) != steps.end();
}

// A desktop's key handling reads the window's tracker: it meets the window
// once, made and shown with its keys registered, before the loop runs.
TEST(StartUp, TheWindowIsHandedOnOnceMadeBeforeTheLoopRuns) {
  HeadlessWorld world;
  int meetings = 0;
  std::vector<std::string> steps_then;
  bool tracking = false;
  std::size_t keys = 0;
  const int exit_code = StartProgram(world.backend, world.Services(), [&](TForm1& window) {
    ++meetings;
    steps_then = world.backend.Steps();
    tracking = window.TimerGetXY.Enabled();
    keys = window.HotKeyIds.size();
  });
  EXPECT_EQ(meetings, 1);
  EXPECT_TRUE(Has(steps_then, "Show")) << "the window was not made yet";
  EXPECT_FALSE(Has(steps_then, "Run")) << "the loop ran before";
  EXPECT_TRUE(tracking);
  EXPECT_EQ(keys, std::size(kHotKeySlots));
  EXPECT_EQ(exit_code, 0);
}

}  // namespace
