#include "desktop/posix/UniqueFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

// Each descriptor is closed exactly once, as soon as nothing holds it: the one
// a move-assignment replaces at once, not when the moved-from object goes.
TEST(UniqueFd, MovesHandTheDescriptorOnAndCloseTheOneReplaced) {
  const int first = OpenNull();
  const int second = OpenNull();
  {
    UniqueFd held(first);
    UniqueFd other(second);
    held = std::move(other);
    EXPECT_FALSE(IsOpen(first)) << "the descriptor replaced is closed at once";
    EXPECT_EQ(held.get(), second);
    EXPECT_EQ(other.get(), -1);
    EXPECT_FALSE(other);

    UniqueFd taken(std::move(held));
    EXPECT_EQ(taken.get(), second);
    EXPECT_EQ(held.get(), -1);

    auto& self = taken;
    taken = std::move(self);
    EXPECT_EQ(taken.get(), second) << "moved onto itself it keeps its descriptor";
    EXPECT_TRUE(IsOpen(second));
  }
  EXPECT_FALSE(IsOpen(second)) << "closed with the last holder";
}

TEST(UniqueFd, ResetAndReleaseSayWhetherTheDescriptorIsClosed) {
  const int first = OpenNull();
  const int second = OpenNull();
  UniqueFd held(first);
  held.reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_EQ(held.release(), second);
  EXPECT_FALSE(held);
  EXPECT_TRUE(IsOpen(second)) << "released, not closed";
  close(second);
}

}  // namespace
