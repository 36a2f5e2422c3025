#include "desktop/posix/LinuxShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// HOME and XDG_CONFIG_HOME pointed at a scratch folder for one test.
class ScratchHome : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("vardelin-home-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(home_);
    fs::create_directories(home_ / ".config");
    saved_home_ = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    ::setenv("HOME", saved_home_.c_str(), 1);
    fs::remove_all(home_);
  }
  void UserDirs(const std::string& text) {
    std::ofstream(home_ / ".config/user-dirs.dirs") << text;
  }

  fs::path home_;
  std::string saved_home_;
};

TEST_F(ScratchHome, TheDesktopFolderFollowsTheUserDirsFile) {
  struct Case {
    const char* file;
    std::string folder;
  } const cases[] = {
      {nullptr, home_.string() + "/Desktop"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       home_.string() + "/Schreibtisch"},
      {"# written by a tool\nXDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", home_.string() + "/Desktop"},
  };
  for (const auto& c : cases) {
    fs::remove(home_ / ".config/user-dirs.dirs");
    if (c.file != nullptr) {
      UserDirs(c.file);
    }
    EXPECT_EQ(XdgDesktopFolder(), c.folder) << (c.file != nullptr ? c.file : "no file");
  }
}

TEST_F(ScratchHome, NoDesktopFolderMeansNoShortcutFolder) {
  LinuxShell shell;
  EXPECT_EQ(shell.ReadShellFolderValue("Desktop").kind, ShellFolderValue::Kind::KeyMissing);
  fs::create_directories(home_ / "Desktop");
  const auto value = shell.ReadShellFolderValue("Desktop");
  EXPECT_EQ(value.kind, ShellFolderValue::Kind::Text);
  EXPECT_EQ(value.text, (home_ / "Desktop").string());
}

TEST_F(ScratchHome, ShortcutsAreExecutableDesktopEntries) {
  fs::create_directories(home_ / "Desktop");
  LinuxShell shell;
  const std::string link = (home_ / "Desktop/Vardelin.desktop").string();
  ASSERT_TRUE(shell.SaveShortcut("/opt/my tools/vardelin", link, "Quillmere"));
  ASSERT_TRUE(shell.SaveShortcut("/opt/my tools/vardelin", link, "Quillmere")) << "overwritten";
  std::ifstream in(link);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "[Desktop Entry]\nType=Application\nName=Vardelin\nExec=\"/opt/my tools/vardelin\"\n"
            "Comment=Quillmere\n");
  struct stat status {};
  ASSERT_EQ(::stat(link.c_str(), &status), 0);
  EXPECT_NE(status.st_mode & S_IXUSR, 0u);
  EXPECT_FALSE(shell.SaveShortcut("x", (home_ / "missing/x.desktop").string(), "Quillmere"));
}

TEST(DesktopEntry, QuotesTheProgramAndLinksAddresses) {
  EXPECT_EQ(
      DesktopEntry("http://www.quillmere.com/?qq=VardelinD", "Dovremark", "Quillmere"),
      "[Desktop Entry]\nType=Link\nName=Dovremark\nURL=http://www.quillmere.com/?qq=VardelinD\n"
      "Comment=Quillmere\n");
  // Inside the quotes ", `, $ and \ are escaped, then the value's own
  // backslashes are doubled and % is doubled for Exec.
  EXPECT_EQ(DesktopEntry("/a \"b\"/$c/50%/d\\e", "Vardelin", "Quillmere"),
            "[Desktop Entry]\nType=Application\nName=Vardelin\n"
            "Exec=\"/a \\\\\"b\\\\\"/\\\\$c/50%%/d\\\\\\\\e\"\nComment=Quillmere\n");
}

}  // namespace
