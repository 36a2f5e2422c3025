#include "program/KeyInbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Ids = std::vector<std::uint16_t>;

// The loop as the inbox sees it: tasks run when the test says.
struct Loop {
  std::vector<std::function<void()>> tasks;
  KeyInbox::Post post = [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
  void Run() {
    for (auto pending = std::exchange(tasks, {}); auto& task : pending) {
      task();
    }
  }
};

// A source only puts keys in; one task of the loop hands them all on, once,
// and a task left over from an inbox that is gone does nothing.
TEST(KeyInbox, KeysGoFromTheLoopOnceAndInTheirOrder) {
  Loop loop;
  Ids delivered;
  auto inbox = std::make_unique<KeyInbox>(
      loop.post, [&delivered](std::uint16_t id) { delivered.push_back(id); });
  inbox->Take(1);
  inbox->Take(2);
  EXPECT_EQ(delivered, Ids{}) << "handed on by the source";
  EXPECT_EQ(loop.tasks.size(), 1u) << "one task for the keys waiting";
  loop.Run();
  EXPECT_EQ(delivered, (Ids{1, 2}));
  loop.Run();
  EXPECT_EQ(delivered, (Ids{1, 2})) << "nothing twice";

  inbox->Take(3);
  inbox.reset();
  loop.Run();
  EXPECT_EQ(delivered, (Ids{1, 2}));
}

// A handler whose box's loop hands on again takes the keys after its own, in
// order, and the outer hand-on has nothing left to give twice.
TEST(KeyInbox, AHandOnFromAHandlerGoesOnWithTheKeysAfterItsOwn) {
  Loop loop;
  Ids delivered;
  KeyInbox* inbox_in_use = nullptr;
  KeyInbox inbox(loop.post, [&](std::uint16_t id) {
    delivered.push_back(id);
    if (id == 1) {
      inbox_in_use->Take(3);
      inbox_in_use->HandOn();
    }
  });
  inbox_in_use = &inbox;
  inbox.Take(1);
  inbox.Take(2);
  inbox.HandOn();
  loop.Run();
  EXPECT_EQ(delivered, (Ids{1, 2, 3}));
}

}  // namespace
