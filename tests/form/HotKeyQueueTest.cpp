#include "program/HotKeyQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr std::uint16_t kHold = 11, kF8 = 1, kF9 = 2;

// The hold asks the desktop where the pointer is, which takes a while; the
// keys pressed meanwhile wait behind it, in order.
struct Queue {
  std::vector<std::uint16_t> delivered;
  std::vector<std::function<void()>> pending;
  HotKeyQueue queue{
      [](std::uint16_t id) { return id == kHold; },
      [this](std::uint16_t, std::function<void()> then) { pending.push_back(std::move(then)); },
      [this](std::uint16_t id) { delivered.push_back(id); }};
};

TEST(HotKeyQueue, KeysBehindAHoldWaitForItAndKeepTheirOrder) {
  Queue q;
  q.queue.Press(kF8);
  q.queue.Press(kHold);
  q.queue.Press(kF9);
  q.queue.Press(kHold);
  EXPECT_EQ(q.delivered, (std::vector<std::uint16_t>{kF8}));
  ASSERT_EQ(q.pending.size(), 1u) << "one question to the desktop at a time";
  q.pending[0]();
  EXPECT_EQ(q.delivered, (std::vector<std::uint16_t>{kF8, kHold, kF9}));
  ASSERT_EQ(q.pending.size(), 2u);
  q.pending[1]();
  EXPECT_EQ(q.delivered, (std::vector<std::uint16_t>{kF8, kHold, kF9, kHold}));
}

TEST(HotKeyQueue, ADesktopThatAnswersAtOnceKeepsTheOrderToo) {
  std::vector<std::uint16_t> delivered;
  HotKeyQueue queue([](std::uint16_t id) { return id == kHold; },
                    [](std::uint16_t, std::function<void()> then) { then(); },
                    [&](std::uint16_t id) { delivered.push_back(id); });
  queue.Press(kHold);
  queue.Press(kF9);
  EXPECT_EQ(delivered, (std::vector<std::uint16_t>{kHold, kF9}));
}

}  // namespace
