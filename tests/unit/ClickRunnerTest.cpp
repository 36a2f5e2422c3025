#include "base/AppError.h"
#include "click/ClickRunner.h"
#include "desktop/RecordingDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Call = RecordingDesktop::Call;
using Kind = RecordingDesktop::Kind;

Call Move(std::uint64_t at, int x, int y) {
  return {.kind = Kind::Move, .at_ms = at, .point = {x, y}};
}
Call Button(std::uint64_t at, MouseButton b) {
  return {.kind = Kind::Button, .at_ms = at, .button = b};
}
Call Wait(std::uint64_t at, std::uint32_t ms) {
  return {.kind = Kind::Wait, .at_ms = at, .milliseconds = ms};
}
Call Flush(std::uint64_t at) {
  return {.kind = Kind::Flush, .at_ms = at};
}

constexpr auto LD = MouseButton::LeftDown;
constexpr auto LU = MouseButton::LeftUp;
constexpr auto RD = MouseButton::RightDown;
constexpr auto RU = MouseButton::RightUp;

class ClickRunner : public ::testing::Test {
 protected:
  std::vector<Call> Run(const std::vector<std::string>& entries) {
    RunTick(entries, desktop);
    return desktop.Calls();
  }

  // Runs a tick that must fail; returns the error text.
  std::string Fail(const std::vector<std::string>& entries) {
    try {
      RunTick(entries, desktop);
    } catch (const AppError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the tick did not fail";
    return {};
  }

  VirtualClock clock;
  RecordingDesktop desktop{clock};
};

TEST_F(ClickRunner, EachTagSendsItsEventsAndWaits) {
  struct Case {
    const char* entry;
    std::vector<Call> calls;
    std::uint64_t lasts_ms;
  } const cases[] = {
      {"10|20|movemouse", {Move(0, 10, 20), Wait(0, 800)}, 800},
      {"10|20|leftclick", {Move(0, 10, 20), Button(0, LD), Button(0, LU), Wait(0, 800)}, 800},
      {"10|20|leftclick2",
       {Move(0, 10, 20), Button(0, LD), Button(0, LU), Wait(0, 100), Button(100, LD),
        Button(100, LU), Wait(100, 800)},
       900},
      {"10|20|rightclick",
       {Move(0, 10, 20), Button(0, RD), Button(0, RU), Wait(0, 300), Wait(300, 800)},
       1100},
      {"10|20|LeftClick", {Move(0, 10, 20), Wait(0, 800)}, 800},
      {"10|20|leftclick ", {Move(0, 10, 20), Wait(0, 800)}, 800},
      {"10|20|", {Move(0, 10, 20), Wait(0, 800)}, 800},
      {"-1920|-5|movemouse|ignored", {Move(0, -1920, -5), Wait(0, 800)}, 800},
  };
  for (const auto& c : cases) {
    VirtualClock case_clock;
    RecordingDesktop case_desktop(case_clock);
    RunTick(std::vector<std::string>{c.entry}, case_desktop);
    EXPECT_EQ(case_desktop.Calls(), c.calls) << c.entry;
    EXPECT_EQ(case_clock.Now(), c.lasts_ms) << c.entry;
  }
}

TEST_F(ClickRunner, WalksTheListInOrderAndATickLastsTheSumOfItsWaits) {
  const auto calls = Run({"1|2|movemouse", "3|4|leftclick2", "5|6|rightclick"});
  const std::vector<Call> expected{
      Move(0, 1, 2),    Wait(0, 800),     Move(800, 3, 4), Button(800, LD), Button(800, LU),
      Wait(800, 100),   Button(900, LD),  Button(900, LU), Wait(900, 800),  Move(1700, 5, 6),
      Button(1700, RD), Button(1700, RU), Wait(1700, 300), Wait(2000, 800),
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(clock.Now(), 2800u);
}

TEST_F(ClickRunner, AnEmptyListDoesNothing) {
  EXPECT_TRUE(Run({}).empty());
  EXPECT_EQ(clock.Now(), 0u);
}

TEST_F(ClickRunner, ReadsSpacedAndHexCoordinates) {
  EXPECT_EQ(Run({" 12|$1F|movemouse"}).front(), Move(0, 12, 31));
}

// Whatever ends a tick by an error, the desktop is flushed before the error
// leaves it, so a move held back for the wait that never came goes out first.
TEST_F(ClickRunner, AnEmptyEntryFailsOnFieldOneBeforeMovingAnything) {
  EXPECT_EQ(Fail({""}), "List index out of bounds (1)");
  EXPECT_EQ(desktop.Calls(), std::vector<Call>{Flush(0)});
}

TEST_F(ClickRunner, AMissingTagFailsOnFieldTwoAfterTheMoveAndFlushesIt) {
  EXPECT_EQ(Fail({"100|200", "300|400|movemouse"}), "List index out of bounds (2)");
  EXPECT_EQ(desktop.Calls(), (std::vector<Call>{Move(0, 100, 200), Flush(0)}));
}

TEST_F(ClickRunner, BadCoordinatesQuoteYFirstAndNothingMoves) {
  EXPECT_EQ(Fail({"abc|def|leftclick"}), "'def' is not a valid integer value");
  EXPECT_EQ(Fail({"12 |5|leftclick"}), "'12 ' is not a valid integer value");
  EXPECT_EQ(desktop.Calls(), (std::vector<Call>{Flush(0), Flush(0)}));
}

TEST_F(ClickRunner, ABadEntryEndsTheTickThereAndTheNextTickStartsOver) {
  const std::vector<std::string> list{"1|1|leftclick", "x|2|leftclick", "3|3|leftclick"};
  const std::vector<Call> until_the_bad_entry{Move(0, 1, 1), Button(0, LD), Button(0, LU),
                                              Wait(0, 800), Flush(800)};

  EXPECT_EQ(Fail(list), "'x' is not a valid integer value");
  EXPECT_EQ(desktop.Calls(), until_the_bad_entry);

  desktop.ClearCalls();
  EXPECT_EQ(Fail(list), "'x' is not a valid integer value");
  ASSERT_EQ(desktop.Calls().size(), 5u);
  EXPECT_EQ(desktop.Calls().front(), Move(800, 1, 1));
}

}  // namespace
