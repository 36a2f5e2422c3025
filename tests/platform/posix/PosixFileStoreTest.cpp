// The POSIX file store on real files: where a save lands when set.dat is a
// symbolic link, which mode the new file gets, and a folder the user may not
// write.
#include "TestFolder.h"
#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "desktop/posix/PosixFileStore.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const unsigned char> View(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Every name under the folder, links marked with " -> " and their text.
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_symlink()) {
      name += " -> " + fs::read_symlink(entry.path()).string();
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SaveError(const std::string& path, std::string_view text) {
  try {
    PosixFileStore().ReplaceWhole(path, View(text));
  } catch (const AppError& e) {
    return e.what();
  }
  return "";
}

void Write(const fs::path& path, const std::string& text, mode_t mode) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

class PosixFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("vardelin-posix-");
    saved_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(saved_umask_);
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
  mode_t saved_umask_ = 022;
};

TEST_F(PosixFileStoreTest, ASaveThroughALinkWritesTheFileItNames) {
  struct Case {
    const char* why;
    std::function<void(const fs::path&)> make;  // given the folder
    const char* written;                        // relative to the folder
    mode_t mode;
    std::vector<std::string> tree;
  } const cases[] = {
      {"a link to a file in another folder",
       [](const fs::path& f) {
         Write(f / "lists/real.dat", "old\r\n", 0640);
         fs::create_directories(f / "program");
         fs::create_symlink("../lists/real.dat", f / "program/set.dat");
       },
       "lists/real.dat",
       0640,
       {"lists", "lists/real.dat", "program", "program/set.dat -> ../lists/real.dat"}},
      {"a chain of links, each relative to its own folder",
       [](const fs::path& f) {
         Write(f / "c/real.dat", "old\r\n", 0600);
         fs::create_directories(f / "b");
         fs::create_symlink("../c/real.dat", f / "b/middle.dat");
         fs::create_directories(f / "program");
         fs::create_symlink(f / "b/middle.dat", f / "program/set.dat");
       },
       "c/real.dat",
       0600,
       {"b", "b/middle.dat -> ../c/real.dat", "c", "c/real.dat", "program",
        "program/set.dat -> " +
            (fs::temp_directory_path() /
             "vardelin-posix-ASaveThroughALinkWritesTheFileItNames/b/middle.dat")
                .string()}},
      {"a dangling link makes its file",
       [](const fs::path& f) {
         fs::create_directories(f / "lists");
         fs::create_directories(f / "program");
         fs::create_symlink("../lists/new.dat", f / "program/set.dat");
       },
       "lists/new.dat",
       0644,
       {"lists", "lists/new.dat", "program", "program/set.dat -> ../lists/new.dat"}},
      {"a plain file keeps its mode",
       [](const fs::path& f) { Write(f / "program/set.dat", "old", 0600); },
       "program/set.dat",
       0600,
       {"program", "program/set.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(folder_);
    const std::string path = (folder_ / "program/set.dat").string();
    EXPECT_EQ(SaveError(path, "1|2|leftclick\r\n"), "");
    EXPECT_EQ(Contents(folder_ / c.written), "1|2|leftclick\r\n");
    EXPECT_EQ(ModeOf(folder_ / c.written), c.mode);
    EXPECT_EQ(Tree(folder_), c.tree) << "no temporary file is left, every link stays";
  }
}

TEST_F(PosixFileStoreTest, ALoopOfLinksIsReportedAndNothingIsWritten) {
  fs::create_symlink("b.dat", folder_ / "set.dat");
  fs::create_symlink("set.dat", folder_ / "b.dat");
  const std::string path = (folder_ / "set.dat").string();
  EXPECT_EQ(SaveError(path, "new"),
            FormatText(error_texts::kCannotCreateFile, path, PosixErrorText(ELOOP)));
  EXPECT_EQ(Tree(folder_), (std::vector<std::string>{"b.dat -> set.dat", "set.dat -> b.dat"}));
}

TEST_F(PosixFileStoreTest, ANewFileTakesTheUmaskAndAnOldFileKeepsItsMode) {
  struct Case {
    mode_t umask;
    mode_t old_mode;  // 0: no old file
    mode_t mode;
  } const cases[] = {
      {022, 0, 0644},    {077, 0, 0600},    {002, 0, 0664},
      {077, 0640, 0640}, {000, 0600, 0600}, {077, 0644, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "umask " << std::oct << c.umask << ", old mode " << c.old_mode);
    const fs::path path = folder_ / "set.dat";
    fs::remove(path);
    if (c.old_mode != 0) {
      Write(path, "old", c.old_mode);
    }
    ::umask(c.umask);
    EXPECT_EQ(SaveError(path.string(), "new"), "");
    ::umask(022);
    EXPECT_EQ(ModeOf(path), c.mode);
  }
}

// The umask is the process's: a thread that makes a file while a save runs
// must get the mode it asked for.
TEST_F(PosixFileStoreTest, SavingLeavesTheProcessUmaskAlone) {
  std::ifstream probe("/proc/self/status");
  const std::string status(std::istreambuf_iterator<char>(probe), {});
  if (status.find("\nUmask:") == std::string::npos) {
    GTEST_SKIP() << "this kernel does not show the umask in /proc/self/status";
  }
  ::umask(027);
  std::atomic<bool> done{false};
  std::atomic<bool> changed{false};
  std::set<std::string> seen;  // the watcher's until it is joined
  std::thread watcher([&] {
    while (!done) {
      std::ifstream in("/proc/self/status");
      for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Umask:")) {
          seen.insert(line);
          changed = changed || line != "Umask:\t0027";
        }
      }
    }
  });
  // Many saves, so many chances to catch a change: on a memory filesystem
  // where there is one, since fsync there costs next to nothing.
  const fs::path shm = "/dev/shm";
  const fs::path folder =
      fs::is_directory(shm) ? shm / ("vardelin-umask-" + std::to_string(::getpid())) : folder_;
  fs::create_directories(folder);
  const std::string path = (folder / "set.dat").string();
  for (int i = 0; i < 3000 && !changed; ++i) {
    fs::remove(path);
    PosixFileStore().ReplaceWhole(path, View("new"));
  }
  done = true;
  watcher.join();
  EXPECT_EQ(seen, std::set<std::string>{"Umask:\t0027"});
  EXPECT_EQ(ModeOf(path), 0640u);
  fs::remove_all(folder);
}

// Run in a child that is not root (root writes any folder): the result of a
// save of PATH, as "saved" or the error's text.
std::string SaveAsAnotherUser(const std::string& path, bool& dropped) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    return "no pipe";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    std::string result;
    if (::getuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      result = "\x01";  // could not drop root
    } else {
      result = SaveError(path, "new\r\n");
      if (result.empty()) {
        result = "saved";
      }
    }
    (void)!::write(pipe_ends[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string result;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) {
      result.append(buffer, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  dropped = result != "\x01";
  return result;
}

TEST_F(PosixFileStoreTest, AFolderTheUserCannotWriteIsReportedAndTheOldFileKept) {
  const fs::path path = folder_ / "set.dat";
  Write(path, "1|2|leftclick\r\n\xFF", 0666);  // the file itself is anyone's to write
  ::chmod(folder_.c_str(), 0555);
  bool dropped = false;
  const std::string result = SaveAsAnotherUser(path.string(), dropped);
  if (!dropped) {
    GTEST_SKIP() << "no unprivileged user to run the save as";
  }
  EXPECT_EQ(result,
            FormatText(error_texts::kCannotCreateFile, path.string(), PosixErrorText(EACCES)));
  EXPECT_EQ(Contents(path), "1|2|leftclick\r\n\xFF");
  EXPECT_EQ(ModeOf(path), 0666u);
  EXPECT_EQ(Tree(folder_), std::vector<std::string>{"set.dat"});
}

}  // namespace
