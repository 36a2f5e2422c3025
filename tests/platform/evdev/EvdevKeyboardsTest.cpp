#include "desktop/evdev/EvdevKeyboards.h"

#include "TestFolder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// No keyboard can be made here (no uinput in this kernel): these are the
// things a folder of nodes may hold that are not keyboards.
void FillWithNonKeyboards(const fs::path& folder) {
  std::ofstream(folder / "event0") << "not a device";
  ASSERT_EQ(mkfifo((folder / "event1").c_str(), 0600), 0);
  fs::create_symlink(folder / "nowhere", folder / "event2");
  fs::create_directory(folder / "event3");
  // A character device that is not an input device.
  fs::create_symlink("/dev/null", folder / "event4");
  std::ofstream(folder / "event5") << "unreadable";
  fs::permissions(folder / "event5", fs::perms::none);
  fs::create_symlink("/dev/null", folder / "mouse0");
}

bool Readable(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  return poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0;
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

TEST(EvdevKeyboards, AFolderOfThingsThatAreNotKeyboardsOpensNothing) {
  const fs::path folder = FreshTestFolder("vardelin-evdev-");
  FillWithNonKeyboards(folder);
  const std::size_t before = OpenDescriptors();
  {
    EvdevKeyboards keyboards(folder);
    EXPECT_FALSE(keyboards.Any());
    ASSERT_EQ(keyboards.Fds().size(), 1u) << "only the watch on the folder";
    EXPECT_EQ(OpenDescriptors(), before + 1) << "nothing rejected stays open";
    EXPECT_TRUE(keyboards.Read().empty());
  }
  EXPECT_EQ(OpenDescriptors(), before);
  fs::remove_all(folder);
}

// Nodes appear after the start, get their permissions changed by udev, are
// renamed and removed: each change is read off the watch and looked at.
TEST(EvdevKeyboards, ChangesInTheFolderAreReadOffTheWatch) {
  const fs::path folder = FreshTestFolder("vardelin-evdev-");
  EvdevKeyboards keyboards(folder);
  const std::vector<int> fds = keyboards.Fds();
  ASSERT_EQ(fds.size(), 1u);
  const int watch = fds.front();
  EXPECT_FALSE(Readable(watch));

  FillWithNonKeyboards(folder);
  fs::permissions(folder / "event0", fs::perms::owner_read);
  fs::rename(folder / "event4", folder / "event9");
  fs::remove(folder / "event1");
  EXPECT_TRUE(Readable(watch));
  EXPECT_TRUE(keyboards.Read().empty());
  EXPECT_FALSE(Readable(watch)) << "every change was read";
  EXPECT_FALSE(keyboards.Any());
  EXPECT_EQ(keyboards.Fds(), fds);
  fs::remove_all(folder);
}

// Where there is no folder of input nodes at all (a container), there is
// nothing to read and nothing breaks.
TEST(EvdevKeyboards, NoFolderMeansNoKeyboardsAndNothingToWatch) {
  EvdevKeyboards keyboards(fs::temp_directory_path() / "vardelin-evdev-missing-folder");
  EXPECT_FALSE(keyboards.Any());
  EXPECT_TRUE(keyboards.Fds().empty());
  EXPECT_TRUE(keyboards.Read().empty());
}

}  // namespace
