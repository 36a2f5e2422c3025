#include "desktop/posix/InstanceLock.h"

#include "TestFolder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Whether a forked child, a separate process, can take the lock: its exit status.
bool ChildTakes(const fs::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    const InstanceLock lock(file);
    _exit(lock.Held() ? 0 : lock.HeldElsewhere() ? 1 : 2);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "the child could not open the file at all";
  return WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, OneHolderAtATimeAcrossOpeningsAndProcesses) {
  const fs::path file = FreshTestFolder("vardelin-lock-") / "keys.lock";
  std::optional<InstanceLock> first(file);
  ASSERT_TRUE(first->Held());
  EXPECT_FALSE(first->HeldElsewhere());

  {
    // A second opening of the same file in the same process, as a second
    // holder inside one program would be.
    const InstanceLock second(file);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.HeldElsewhere());
  }
  EXPECT_FALSE(ChildTakes(file)) << "a second copy of the program";
  EXPECT_TRUE(first->Held()) << "a refused holder takes nothing from the first";

  first.reset();
  EXPECT_TRUE(ChildTakes(file)) << "released when its holder goes";
  const InstanceLock again(file);
  EXPECT_TRUE(again.Held()) << "and the child's hold went with the child";
  fs::remove_all(file.parent_path());
}

// A program started from ours (the browser) lives on after it: it must not
// carry our hold with it.
TEST(InstanceLock, AProgramStartedWhileHoldingDoesNotKeepTheLock) {
  const fs::path file = FreshTestFolder("vardelin-lock-") / "keys.lock";
  std::optional<InstanceLock> holder(file);
  ASSERT_TRUE(holder->Held());
  pid_t child = 0;
  char sleep[] = "sleep";
  char forever[] = "1000";
  char* arguments[] = {sleep, forever, nullptr};
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, arguments, environ), 0);

  holder.reset();
  const InstanceLock next(file);
  EXPECT_TRUE(next.Held());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  fs::remove_all(file.parent_path());
}

TEST(InstanceLock, WithoutAFileThereIsNothingToHoldAndNobodyElseHoldsIt) {
  const fs::path folder = FreshTestFolder("vardelin-lock-");
  struct Case {
    const char* what;
    fs::path file;
  } const cases[] = {
      {"no runtime folder", fs::path()},
      {"a folder that does not exist", folder / "missing" / "keys.lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const InstanceLock lock(c.file);
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(lock.HeldElsewhere());
  }
  fs::remove_all(folder);
}

TEST(InstanceLock, TheRuntimeFileIsInTheRuntimeFolderOnlyWhenItIsAbsolute) {
  EXPECT_EQ(RuntimeFile("/run/user/1000", "vardelin-keys.lock"),
            fs::path("/run/user/1000/vardelin-keys.lock"));
  EXPECT_EQ(RuntimeFile(nullptr, "vardelin-keys.lock"), fs::path());
  EXPECT_EQ(RuntimeFile("", "vardelin-keys.lock"), fs::path());
  EXPECT_EQ(RuntimeFile("run/user/1000", "vardelin-keys.lock"), fs::path());
}

}  // namespace
