#include "desktop/wayland/ScreenMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Screens = std::vector<ScreenRect>;

struct Row {
  const char* what;
  Screens program;
  Screens desktop;
  ScreenPoint held;
  ScreenPoint clicked;
};

const Screens kLaptop{{0, 0, 1280, 800, "eDP-1"}};
// GNOME without fractional scaling lays its screens out in physical pixels;
// the toolkit shows a 4K screen at 200 % as 1920x1080.
const Screens k4kAt2Program{{0, 0, 1920, 1080, "DP-1"}};
const Screens k4kAt2Desktop{{0, 0, 3840, 2160, "DP-1"}};
// 1080p at 100 % left of 4K at 200 %, both laid out in physical pixels.
const Screens kMixedProgram{{0, 0, 1920, 1080, "HDMI-1"}, {1920, 0, 1920, 1080, "DP-1"}};
const Screens kMixedDesktop{{0, 0, 1920, 1080, "HDMI-1"}, {1920, 0, 3840, 2160, "DP-1"}};
// The toolkit scaling by 1.5 of its own (QT_SCALE_FACTOR): its coordinates
// are the desktop's divided by 1.5, places included.
const Screens kOwnScaleProgram{{0, 0, 853, 533, "A"}, {853, 0, 853, 533, "B"}};
const Screens kOwnScaleDesktop{{0, 0, 1280, 800, "A"}, {1280, 0, 1280, 800, "B"}};
// Two screens with a gap between them, the second lower.
const Screens kGap{{0, 0, 1280, 800, {}}, {1380, 100, 1280, 800, {}}};

// One rule for every pointer: the desktop's drops a move off its regions,
// uinput's axes end at the box, and the program's screens map one by one.
TEST(ScreenMap, APointOffEveryScreenGoesToTheNearestEdgeOfTheNearestScreen) {
  // Two screens side by side, the second lower than the first is tall.
  const Screens two{{0, 0, 1280, 800, {}}, {1280, 0, 1920, 1080, {}}};
  const struct {
    const char* what;
    ScreenPoint point;
    ScreenPoint placed;
  } rows[] = {
      {"on the first screen", {100, 200}, {100, 200}},
      {"on the second screen", {1380, 1000}, {1380, 1000}},
      {"left of everything", {-50, 300}, {0, 300}},
      {"below the first, beside the second", {1270, 900}, {1280, 900}},
      {"below the first, far from the second", {100, 900}, {100, 799}},
      {"past the bottom right corner", {4000, 2000}, {3199, 1079}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(OntoScreens(row.point, two), row.placed);
  }
  EXPECT_EQ(OntoScreens({-5, 7}, {}), (ScreenPoint{-5, 7})) << "no screens: as it is";
}

TEST(ScreenMap, AHeldPointIsClickedOnTheSameSpotOfTheSameScreen) {
  const Row rows[] = {
      {"logical layout: 1:1", kLaptop, kLaptop, {100, 200}, {100, 200}},
      {"logical layout: the last pixel", kLaptop, kLaptop, {1279, 799}, {1279, 799}},
      {"physical layout, 4K at 2", k4kAt2Program, k4kAt2Desktop, {450, 500}, {900, 1000}},
      {"physical layout, 4K at 2: the last pixel",
       k4kAt2Program,
       k4kAt2Desktop,
       {1919, 1079},
       {3838, 2158}},
      {"1080p at 1 beside 4K at 2: the first screen",
       kMixedProgram,
       kMixedDesktop,
       {1000, 500},
       {1000, 500}},
      {"1080p at 1 beside 4K at 2: the scaled one",
       kMixedProgram,
       kMixedDesktop,
       {2000, 100},
       {2080, 200}},
      {"the toolkit's own scale of 1.5",
       kOwnScaleProgram,
       kOwnScaleDesktop,
       {100, 100},
       {151, 151}},
      {"the toolkit's own scale of 1.5: the second screen",
       kOwnScaleProgram,
       kOwnScaleDesktop,
       {953, 10},
       {1431, 16}},
      {"a point in the gap between screens: the nearest edge",
       kGap,
       kGap,
       {1300, 500},
       {1279, 500}},
      {"a point off every screen: the nearest corner", kGap, kGap, {-50, 900}, {0, 799}},
      {"off every screen, scaled", k4kAt2Program, k4kAt2Desktop, {5000, -7}, {3838, 0}},
      {"no screens known: as it is", {}, {}, {-5, 7}, {-5, 7}},
      {"no desktop screens known: as it is", kLaptop, {}, {100, 200}, {100, 200}},
  };
  for (const Row& row : rows) {
    const ScreenPoint clicked = ToDesktop(row.held, row.program, row.desktop);
    EXPECT_EQ(clicked.x, row.clicked.x) << row.what;
    EXPECT_EQ(clicked.y, row.clicked.y) << row.what;
  }
}

// Every pixel of the program's screen is clicked within itself, as the desktop
// shows it to the program, where the desktop's pixels are as fine or finer;
// within one of the desktop's pixels where they are coarser.
TEST(ScreenMap, EveryProgramPixelLandsWithinItsOwnPixelAtEveryScale) {
  const struct {
    const char* what;
    std::int32_t program;
    std::int32_t desktop;
  } scales[] = {{"1", 1280, 1280},
                {"1.25", 1536, 1920},
                {"1.5", 1280, 1920},
                {"2", 960, 1920},
                {"1.5 the other way", 1920, 1280}};
  for (const auto& scale : scales) {
    const Screens program{{0, 0, scale.program, 10, {}}};
    const Screens desktop{{0, 0, scale.desktop, 10, {}}};
    for (std::int32_t x = 0; x < scale.program; ++x) {
      const std::int32_t clicked = ToDesktop({x, 0}, program, desktop).x;
      const double back = static_cast<double>(clicked) * scale.program / scale.desktop;
      const double coarse = static_cast<double>(scale.program) / scale.desktop;
      const double low = coarse <= 1 ? x : x - coarse;
      const double high = coarse <= 1 ? x + 1 : x + coarse;
      ASSERT_GE(back, low - 1e-9) << "scale " << scale.what << ", pixel " << x;
      ASSERT_LT(back, high) << "scale " << scale.what << ", pixel " << x;
    }
  }
}

TEST(ScreenMap, ScreensAreMatchedByNameThenPlaceThenOrder) {
  const Screens program{{0, 0, 1000, 1000, "A"}, {1000, 0, 1000, 1000, "B"}};
  const struct {
    const char* what;
    Screens desktop;
    ScreenPoint clicked;
  } rows[] = {
      {"by name, listed the other way round",
       {{2000, 0, 2000, 2000, "B"}, {0, 0, 4000, 4000, "A"}},
       {2200, 200}},
      {"by place, without names", {{0, 0, 500, 500, {}}, {1000, 0, 3000, 3000, {}}}, {1300, 300}},
      {"by order, where neither names nor places match",
       {{0, 0, 3000, 3000, {}}, {7000, 0, 4000, 4000, {}}},
       {7400, 400}},
      {"no counterpart: as it is", {{0, 0, 3000, 3000, {}}}, {1100, 100}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ToDesktop({1100, 100}, program, row.desktop), row.clicked) << row.what;
  }
}

TEST(ScreenMap, RegionsTakeTheNamesOfTheScreensAtTheirPlaces) {
  const Screens outputs{{0, 0, 3840, 2160, "DP-1"}, {3840, 0, 1920, 1080, "HDMI-1"}};
  const Screens regions{{3840, 0, 1920, 1080, {}}, {0, 0, 3840, 2160, {}}, {9000, 0, 10, 10, {}}};
  const Screens named = NamedAfter(regions, outputs);
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0].name, "HDMI-1");
  EXPECT_EQ(named[1].name, "DP-1");
  EXPECT_EQ(named[2].name, "") << "no screen there";
}

TEST(ScreenMap, TheBoxHoldsEveryScreen) {
  EXPECT_EQ(BoxOf(kMixedDesktop), (DesktopBox{0, 0, 5760, 2160}));
  EXPECT_EQ(BoxOf({{-1280, -100, 1280, 800, {}}, {0, 0, 1920, 1080, {}}}),
            (DesktopBox{-1280, -100, 3200, 1180}));
  EXPECT_EQ(BoxOf({}), (DesktopBox{0, 0, 1, 1}));
}

}  // namespace
