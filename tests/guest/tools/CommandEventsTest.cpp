#include "CommandEvents.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace guest {
namespace {

constexpr Event key(std::uint16_t code, std::int32_t value) {
  return {Device::keyboard, EV_KEY, code, value};
}
constexpr Event keySyn{Device::keyboard, EV_SYN, SYN_REPORT, 0};
constexpr Event mouseSyn{Device::mouse, EV_SYN, SYN_REPORT, 0};

struct Case {
  std::string line;
  std::vector<Event> events;
};

TEST(CommandEvents, EachTransitionAndMoveIsOneReport) {
  const std::vector<Case> cases = {
      {"key F8", {key(KEY_F8, 1), keySyn, key(KEY_F8, 0), keySyn}},
      {"key f9", {key(KEY_F9, 1), keySyn, key(KEY_F9, 0), keySyn}},
      // Modifiers down first and up last, as fingers do.
      {"key ctrl+s",
       {key(KEY_LEFTCTRL, 1), keySyn, key(KEY_S, 1), keySyn, key(KEY_S, 0), keySyn,
        key(KEY_LEFTCTRL, 0), keySyn}},
      {"key Ctrl+Shift+a",
       {key(KEY_LEFTCTRL, 1), keySyn, key(KEY_LEFTSHIFT, 1), keySyn, key(KEY_A, 1), keySyn,
        key(KEY_A, 0), keySyn, key(KEY_LEFTSHIFT, 0), keySyn, key(KEY_LEFTCTRL, 0), keySyn}},
      {"key 0", {key(KEY_0, 1), keySyn, key(KEY_0, 0), keySyn}},
      {"key 1", {key(KEY_1, 1), keySyn, key(KEY_1, 0), keySyn}},
      {"key f12", {key(KEY_F12, 1), keySyn, key(KEY_F12, 0), keySyn}},
      {"move 15 -4",
       {{Device::mouse, EV_REL, REL_X, 15}, {Device::mouse, EV_REL, REL_Y, -4}, mouseSyn}},
      {"  move   0 7 ", {{Device::mouse, EV_REL, REL_Y, 7}, mouseSyn}},
      {"move -300 0", {{Device::mouse, EV_REL, REL_X, -300}, mouseSyn}},
      {"click left",
       {{Device::mouse, EV_KEY, BTN_LEFT, 1},
        mouseSyn,
        {Device::mouse, EV_KEY, BTN_LEFT, 0},
        mouseSyn}},
      {"click right",
       {{Device::mouse, EV_KEY, BTN_RIGHT, 1},
        mouseSyn,
        {Device::mouse, EV_KEY, BTN_RIGHT, 0},
        mouseSyn}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eventsFor(c.line), c.events) << c.line;
  }
}

TEST(CommandEvents, RefusesWhatItCannotSend) {
  const std::vector<std::string> refused = {
      "",           "key",         "key f13",    "key f0", "key ctrl+",
      "key +s",     "key ctrl++s", "key hyper",  "move 1", "move 0 0",
      "move 1 x",   "move 1.5 2",  "move 1 2 3", "click",  "click fourth",
      "press left", "key ctrl s",
  };
  for (const std::string& line : refused) {
    EXPECT_THROW(eventsFor(line), CommandError) << '"' << line << '"';
  }
}

}  // namespace
}  // namespace guest
