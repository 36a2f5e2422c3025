#include "desktop/posix/DesktopEntry.h"
#include "desktop/posix/LinuxShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

// The program's path back from an Exec line, by the Desktop Entry rules:
// string escapes first, then the quoting, then %%.
std::string ExecArgument(std::string value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      unescaped += value[i];
      continue;
    }
    const char next = value[++i];
    unescaped += next == 's'   ? ' '
                 : next == 'n' ? '\n'
                 : next == 't' ? '\t'
                 : next == 'r' ? '\r'
                               : next;
  }
  if (unescaped.size() < 2 || unescaped.front() != '"' || unescaped.back() != '"') {
    return "not one quoted argument: " + unescaped;
  }
  std::string argument;
  for (std::size_t i = 1; i + 1 < unescaped.size(); ++i) {
    if (unescaped[i] == '\\') {
      ++i;
    } else if (unescaped[i] == '%') {
      ++i;  // %% stands for %
    }
    argument += unescaped[i];
  }
  return argument;
}

std::string ValidatorComplaints(const fs::path& file) {
  const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      output += buffer;
    }
    const int status = ::pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      return "desktop-file-validate is not installed (scripts/install-deps.sh)";
    }
    if (status != 0 && output.empty()) {
      output = "rejected without a word";
    }
  }
  return output;
}

TEST_F(ScratchHome, EveryTargetStaysInOneValidValue) {
  struct Case {
    std::string target;
    const char* line;  // the line that carries it, as written
  } const cases[] = {
      {"/opt/my tools/vardelin", R"(Exec="/opt/my tools/vardelin")"},
      {"/opt/a\nb", R"(Exec="/opt/a\nb")"},
      {"/opt/a\tb", R"(Exec="/opt/a\tb")"},
      {"/opt/a\rb", R"(Exec="/opt/a\rb")"},
      {"/opt/a\\b", R"(Exec="/opt/a\\\\b")"},
      {"/opt/a\"b", R"(Exec="/opt/a\\"b")"},
      {"/opt/$HOME/x", R"(Exec="/opt/\\$HOME/x")"},
      {"/opt/`id`/x", R"(Exec="/opt/\\`id\\`/x")"},
      {"/opt/50%/x;y", R"(Exec="/opt/50%%/x;y")"},
      {"http://www.quillmere.com/?qq=a\nb\tc\\d", R"(URL=http://www.quillmere.com/?qq=a\nb\tc\\d)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.target));
    const fs::path file = home_ / "Vardelin.desktop";
    const std::string entry = DesktopEntry(c.target, "Vardelin", "Quillmere");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << entry;
    EXPECT_EQ(ValidatorComplaints(file), "");

    std::vector<std::string> lines;
    std::istringstream in(entry);
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    const bool link = c.target.starts_with("http");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[Desktop Entry]", link ? "Type=Link" : "Type=Application",
                                        "Name=Vardelin", c.line, "Comment=Quillmere"}));
    if (!link) {
      EXPECT_EQ(ExecArgument(std::string(c.line).substr(5)), c.target) << "read back";
    }
  }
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

TEST(DesktopEntry, ValuesKeepTheirSpacesAndBackslashes) {
  EXPECT_EQ(EscapeEntryValue(" two  spaces\\"), "\\stwo  spaces\\\\");
  EXPECT_EQ(EscapeEntryValue(""), "");
}

}  // namespace
