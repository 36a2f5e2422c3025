#include "program/HotKeyQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Ids are the slot numbers, as the atoms the window registers are named.
constexpr std::uint16_t kF8 = 1, kF9 = 2, kHold = 11, kCtrlA = 12;

const HotKeySlot* SlotOfId(std::uint16_t id) {
  for (const HotKeySlot& slot : kHotKeySlots) {
    if (std::to_string(id) == slot.atom_name) {
      return &slot;
    }
  }
  return nullptr;
}

TEST(HotKeyQueue, EachKeyOfTheTableTakesItsRoute) {
  struct Case {
    std::uint16_t id;
    bool tracker_running;
    HotKeyRoute route;
  } const cases[] = {
      {kF8, true, HotKeyRoute::InTurn},
      {kF8, false, HotKeyRoute::InTurn},
      {kF9, true, HotKeyRoute::AtOnce},
      {kF9, false, HotKeyRoute::AtOnce},
      {kCtrlA, true, HotKeyRoute::AtOnce},
      {kCtrlA, false, HotKeyRoute::AtOnce},
      {kHold, true, HotKeyRoute::AfterPreparing},
      // Held already, Ctrl+S changes nothing worth asking the desktop for.
      {kHold, false, HotKeyRoute::InTurn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.id << ", tracker running " << c.tracker_running);
    ASSERT_NE(SlotOfId(c.id), nullptr);
    EXPECT_EQ(RouteOf(SlotOfId(c.id), c.tracker_running), c.route);
  }
  EXPECT_EQ(RouteOf(nullptr, true), HotKeyRoute::InTurn) << "a key that is none of the window's";
}

// The window as the queue sees it: the hold switches the tracker off, and
// asking the desktop where the pointer is takes a while, answered by the test.
struct Window {
  bool tracker_running = true;
  std::vector<std::uint16_t> delivered;
  std::vector<std::function<void()>> pending;
  HotKeyQueue queue{
      [this](std::uint16_t id) { return RouteOf(SlotOfId(id), tracker_running); },
      [this](std::uint16_t, std::function<void()> then) { pending.push_back(std::move(then)); },
      [this](std::uint16_t id) {
        delivered.push_back(id);
        if (id == kHold) {
          tracker_running = false;
        }
      }};
};

using Keys = std::vector<std::uint16_t>;

TEST(HotKeyQueue, KeysBehindAHoldWaitUnlessTheyStop) {
  struct Case {
    const char* why;
    bool tracker_running;
    Keys pressed;
    Keys while_asking;  // handed on before the desktop answers
    Keys after;         // once every question is answered
    std::size_t questions;
  } const cases[] = {
      {"F8 behind Ctrl+S waits for it", true, {kHold, kF8}, {}, {kHold, kF8}, 1},
      {"F9 during a capture goes at once", true, {kHold, kF9}, {kF9}, {kF9, kHold}, 1},
      {"Ctrl+A during a capture goes at once", true, {kHold, kCtrlA}, {kCtrlA}, {kCtrlA, kHold}, 1},
      {"a stop goes at once, and again behind the start pressed before it",
       true,
       {kHold, kF8, kF9},
       {kF9},
       {kF9, kHold, kF8, kF9},
       1},
      {"a start pressed after the stop still waits",
       true,
       {kHold, kCtrlA, kF8},
       {kCtrlA},
       {kCtrlA, kHold, kF8},
       1},
      {"Ctrl+S with the tracker held asks nothing",
       false,
       {kHold, kF8},
       {kHold, kF8},
       {kHold, kF8},
       0},
      {"a second Ctrl+S finds the tracker held by the first",
       true,
       {kHold, kHold, kF8},
       {},
       {kHold, kHold, kF8},
       1},
      {"a key before the hold goes on at once, and so does a stop after it",
       true,
       {kF8, kHold, kF9},
       {kF8, kF9},
       {kF8, kF9, kHold},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Window window;
    window.tracker_running = c.tracker_running;
    for (const std::uint16_t id : c.pressed) {
      window.queue.Press(id);
    }
    EXPECT_EQ(window.delivered, c.while_asking);
    // Answered one after another: each answer may let the next question be asked.
    for (std::size_t answered = 0; answered < window.pending.size(); ++answered) {
      window.pending[answered]();
    }
    EXPECT_EQ(window.delivered, c.after);
    EXPECT_EQ(window.pending.size(), c.questions);
  }
}

// Even with the tracker running again by the time the second hold's turn
// comes, the desktop is asked once, then again.
TEST(HotKeyQueue, OneQuestionToTheDesktopAtATime) {
  Keys delivered;
  std::vector<std::function<void()>> pending;
  HotKeyQueue queue(
      [](std::uint16_t id) { return RouteOf(SlotOfId(id), true); },
      [&](std::uint16_t, std::function<void()> then) { pending.push_back(std::move(then)); },
      [&](std::uint16_t id) { delivered.push_back(id); });
  for (const std::uint16_t id : {kF8, kHold, kF8, kHold}) {
    queue.Press(id);
  }
  EXPECT_EQ(delivered, (Keys{kF8}));
  ASSERT_EQ(pending.size(), 1u);
  pending[0]();
  EXPECT_EQ(delivered, (Keys{kF8, kHold, kF8}));
  ASSERT_EQ(pending.size(), 2u);
  pending[1]();
  EXPECT_EQ(delivered, (Keys{kF8, kHold, kF8, kHold}));
}

TEST(HotKeyQueue, ADesktopThatAnswersAtOnceKeepsTheOrderToo) {
  Keys delivered;
  HotKeyQueue queue([](std::uint16_t id) { return RouteOf(SlotOfId(id), true); },
                    [](std::uint16_t, std::function<void()> then) { then(); },
                    [&](std::uint16_t id) { delivered.push_back(id); });
  queue.Press(kHold);
  queue.Press(kF8);
  queue.Press(kF9);
  EXPECT_EQ(delivered, (Keys{kHold, kF8, kF9}));
}

}  // namespace
