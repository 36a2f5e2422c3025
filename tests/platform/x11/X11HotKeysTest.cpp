#include "desktop/x11/X11HotKeys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Ids need no display: they are handed out before anything is grabbed.
TEST(X11HotKeyIds, AReleasedIdIsNotHandedOutAgain) {
  X11HotKeys keys(nullptr);
  const std::uint16_t f8 = keys.NewAtom("1");
  const std::uint16_t f9 = keys.NewAtom("2");
  keys.ReleaseAtom(f8);
  const std::uint16_t ctrl_s = keys.NewAtom("11");
  const std::uint16_t ctrl_a = keys.NewAtom("12");
  const std::set<std::uint16_t> live{f9, ctrl_s, ctrl_a};
  EXPECT_EQ(live.size(), 3u) << "an id now stands for two keys";
  EXPECT_NE(ctrl_s, f8);
  EXPECT_NE(ctrl_a, f8);
}

TEST(X11HotKeyIds, AWholeSetOfKeysAfterAnotherGetsFreshIds) {
  X11HotKeys keys(nullptr);
  std::set<std::uint16_t> first;
  for (const char* name : {"1", "2", "11", "12"}) {
    first.insert(keys.NewAtom(name));
  }
  for (const std::uint16_t id : first) {
    keys.ReleaseAtom(id);
  }
  for (const char* name : {"1", "2", "11", "12"}) {
    const std::uint16_t id = keys.NewAtom(name);
    EXPECT_FALSE(first.contains(id)) << name;
    EXPECT_GE(id, 0xC000);
  }
}

TEST(X11HotKeyIds, TheSameNameGivesTheSameIdWhileItIsHeld) {
  X11HotKeys keys(nullptr);
  EXPECT_EQ(keys.NewAtom("1"), keys.NewAtom("1"));
}

}  // namespace
