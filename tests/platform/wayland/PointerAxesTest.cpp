#include "desktop/wayland/PointerAxes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

void PrintTo(const AxisWrite& write, std::ostream* out) {
  *out << (write.axis == Axis::X ? "X" : "Y") << "=" << write.value;
}

namespace {

using Writes = std::vector<AxisWrite>;

AxisWrite X(std::int32_t value) {
  return {Axis::X, value};
}
AxisWrite Y(std::int32_t value) {
  return {Axis::Y, value};
}

// Each row moves a fresh device through its points; the writes of the last
// move are compared.
struct Row {
  const char* what;
  DesktopBox box;
  std::vector<ScreenPoint> points;
  Writes last_move;
};

TEST(PointerAxes, DesktopPointsBecomeAxisValuesExactly) {
  const Row rows[] = {
      {"one screen, a point", {0, 0, 1280, 800}, {{100, 200}}, {X(100), Y(200)}},
      {"one screen, its last pixel", {0, 0, 1280, 800}, {{1279, 799}}, {X(1279), Y(799)}},
      {"two screens side by side, the second one",
       {0, 0, 2560, 800},
       {{1380, 200}},
       {X(1380), Y(200)}},
      {"a screen left of and above the primary",
       {-1280, -100, 2560, 900},
       {{-1280, -100}},
       {X(1), X(0), Y(1), Y(0)}},
      {"the primary's origin with a screen to its left",
       {-1280, -100, 2560, 900},
       {{0, 0}},
       {X(1280), Y(100)}},
      {"off the desktop: the nearest edge", {0, 0, 1280, 800}, {{5000, -7}}, {X(1279), Y(1), Y(0)}},
      // The kernel would drop a repeated value: a neighbour comes first.
      {"the same point twice",
       {0, 0, 1280, 800},
       {{100, 200}, {100, 200}},
       {X(101), X(100), Y(201), Y(200)}},
      {"the same last pixel twice",
       {0, 0, 1280, 800},
       {{1279, 799}, {1279, 799}},
       {X(1278), X(1279), Y(798), Y(799)}},
      {"the origin first: the kernel starts at 0",
       {0, 0, 1280, 800},
       {{0, 0}},
       {X(1), X(0), Y(1), Y(0)}},
      {"only one axis repeats",
       {0, 0, 1280, 800},
       {{100, 200}, {100, 300}},
       {X(101), X(100), Y(300)}},
      {"a desktop one pixel wide cannot be nudged",
       {0, 0, 1, 800},
       {{0, 5}, {0, 5}},
       {X(0), Y(6), Y(5)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PointerAxes axes(row.box);
    Writes writes;
    for (const ScreenPoint& point : row.points) {
      writes = axes.MoveTo(point);
    }
    EXPECT_EQ(writes, row.last_move);
  }
}

// A report not written whole leaves the kernel's values unknown; believing our
// own would let the kernel drop a value it already holds.
TEST(PointerAxes, AfterAFailedWriteTheNextMoveWritesNeighboursFirst) {
  struct Move {
    ScreenPoint point;
    bool written;
  };
  const struct {
    const char* what;
    std::vector<Move> moves;
    Writes last_move;
  } rows[] = {
      {"back to the point before the failed move",
       {{{50, 60}, true}, {{100, 200}, false}, {{50, 60}, true}},
       {X(51), X(50), Y(61), Y(60)}},
      {"the last pixel after a failure: the neighbour below",
       {{{1279, 799}, false}, {{1279, 799}, true}},
       {X(1278), X(1279), Y(798), Y(799)}},
      {"a move written whole is believed again",
       {{{50, 60}, false}, {{100, 200}, true}, {{300, 200}, true}},
       {X(300), Y(201), Y(200)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PointerAxes axes({0, 0, 1280, 800});
    Writes writes;
    for (const Move& move : row.moves) {
      writes = axes.MoveTo(move.point);
      if (!move.written) {
        axes.Forget();
      }
    }
    EXPECT_EQ(writes, row.last_move);
  }
}

TEST(PointerAxes, TheAxesSpanTheBoxOneValuePerPixel) {
  const PointerAxes axes({-1280, 0, 2560, 800});
  EXPECT_EQ(axes.MaxX(), 2559);
  EXPECT_EQ(axes.MaxY(), 799);
}

}  // namespace
