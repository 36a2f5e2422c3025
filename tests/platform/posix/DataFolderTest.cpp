// Where the Linux program keeps the list, on real folders: the XDG data
// folder chosen from the environment, made on save with private new folders,
// and the list file's own messages when that fails.
#include "TestFolder.h"
#include "base/AppError.h"
#include "desktop/posix/DataFolder.h"
#include "desktop/posix/PosixFileStore.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;

std::span<const unsigned char> View(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AppError& e) {
    return e.what();
  }
  return "no error";
}

// Sets or unsets a variable for the life of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataHome, FollowsTheXdgRules) {
  const std::string account = ::getpwuid(::getuid())->pw_dir;
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/data/u", "/home/u", "/data/u"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative/data", "/home/u", "/home/u/.local/share"},  // not absolute: ignored
      {"~/data", "/home/u", "/home/u/.local/share"},         // nor is a tilde expanded
      {nullptr, "/home/u/", "/home/u/.local/share"},
      {nullptr, nullptr, (fs::path(account) / ".local/share").string()},
      {nullptr, "", (fs::path(account) / ".local/share").string()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataHome(c.xdg, c.home), c.expected)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestFolder("vardelin-data-");
    saved_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(saved_umask_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Saves "1|2|leftclick" as the program does: the folder first, then the file.
  void Save(DataFolderList& place) {
    place.MakeFolder("/usr/bin/");
    files_.ReplaceWhole(place.FilePath("/usr/bin/"), View("1|2|leftclick\r\n"));
  }

  fs::path root_;
  PosixFileStore files_;
  mode_t saved_umask_ = 022;
};

TEST_F(DataFolderTest, TheEnvironmentNamesTheFolderAndASaveMakesIt) {
  const std::string xdg = (root_ / "xdg").string();
  const std::string home = (root_ / "home").string();
  struct Case {
    const char* name;
    const char* xdg_data_home;
    fs::path expected;
  } cases[] = {
      {"set", xdg.c_str(), root_ / "xdg/vardelin/set.dat"},
      {"unset", nullptr, root_ / "home/.local/share/vardelin/set.dat"},
      {"relative", "xdg", root_ / "home/.local/share/vardelin/set.dat"},
  };
  const ScopedEnv home_env("HOME", home.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv xdg_env("XDG_DATA_HOME", c.xdg_data_home);
    DataFolderList place;
    EXPECT_EQ(place.FilePath("/usr/bin/"), c.expected.string());
    Save(place);
    EXPECT_EQ(Contents(c.expected), "1|2|leftclick\r\n");
    const auto read = files_.ReadWhole(place.FilePath("/usr/bin/"));
    EXPECT_EQ(std::string(read.begin(), read.end()), "1|2|leftclick\r\n");
    fs::remove_all(root_ / "xdg");
    fs::remove_all(root_ / "home");
  }
}

TEST_F(DataFolderTest, NewFoldersArePrivateAndOldOnesKeepTheirMode) {
  fs::create_directories(root_ / "home");
  ::chmod((root_ / "home").c_str(), 0755);
  DataFolderList place((root_ / "home/.local/share").string());
  Save(place);
  EXPECT_EQ(ModeOf(root_ / "home"), 0755u);
  for (const char* made : {"home/.local", "home/.local/share", "home/.local/share/vardelin"}) {
    EXPECT_EQ(ModeOf(root_ / made), 0700u) << made;
  }
  Save(place);  // the folder is there now: a second save just replaces the file
  EXPECT_EQ(Contents(root_ / "home/.local/share/vardelin/set.dat"), "1|2|leftclick\r\n");
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsReportedAsCannotCreateTheFile) {
  const std::string file_in_way = (root_ / "share").string();
  std::ofstream(file_in_way) << "not a folder";
  fs::create_directories(root_ / "locked");
  ::chmod((root_ / "locked").c_str(), 0500);
  struct Case {
    const char* name;
    fs::path data_home;
    int code;
  } cases[] = {
      {"a file where the data folder goes", root_ / "share", ENOTDIR},
      {"a file where a parent goes", root_ / "share/deeper", ENOTDIR},
      {"a file where our own folder goes", root_, ENOTDIR},
      {"a parent the user cannot write", root_ / "locked/share", EACCES},
  };
  std::ofstream(root_ / "vardelin") << "not a folder";
  for (const auto& c : cases) {
    if (c.code == EACCES && ::geteuid() == 0) {
      continue;  // root writes anywhere
    }
    DataFolderList place(c.data_home.string());
    const std::string file = (c.data_home / "vardelin/set.dat").string();
    EXPECT_EQ(ErrorOf([&] { Save(place); }),
              "Cannot create file \"" + file + "\". " + PosixErrorText(c.code))
        << c.name;
  }
  EXPECT_EQ(Contents(file_in_way), "not a folder");
  ::chmod((root_ / "locked").c_str(), 0700);
  EXPECT_TRUE(fs::is_empty(root_ / "locked"));
}

TEST_F(DataFolderTest, AMissingListOnLoadNamesItsFullPath) {
  DataFolderList place((root_ / "data").string());
  const std::string file = (root_ / "data/vardelin/set.dat").string();
  EXPECT_EQ(ErrorOf([&] { files_.ReadWhole(place.FilePath("/usr/bin/")); }),
            "Cannot open file \"" + file + "\". " + PosixErrorText(ENOENT));
  EXPECT_FALSE(fs::exists(root_ / "data")) << "loading makes no folder";
}

}  // namespace
