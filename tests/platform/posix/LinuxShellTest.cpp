#include "TestFolder.h"
#include "desktop/posix/DesktopEntry.h"
#include "desktop/posix/LinuxShell.h"
#include "outreach/Unit_CreateSoftLink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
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
      // Read as the user-dirs tools read it: spaces around '=', the last line
      // wins, a trailing slash goes, a value neither under $HOME nor absolute
      // is no value, and a desktop pointed at HOME is turned off.
      {"  XDG_DESKTOP_DIR = \"$HOME/Bureau/\"\n", home_.string() + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"/srv/a\"\nXDG_DESKTOP_DIR=\"/srv/b\"\n", "/srv/b"},
      {"XDG_DESKTOP_DIR=\"Desktop\"\n", home_.string() + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", ""},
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

// Every Desktop Entry under a folder, as paths relative to it.
std::vector<std::string> EntriesUnder(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".desktop") {
      found.push_back(fs::relative(entry.path(), folder).string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(ScratchHome, WithoutADesktopFolderNothingIsWrittenAndNothingSaid) {
  struct Case {
    const char* why;
    const char* user_dirs;  // nullptr: no user-dirs.dirs
    const char* folder;     // made under HOME before the start, or nullptr
    std::vector<std::string> entries;
  } const cases[] = {
      {"no ~/Desktop", nullptr, nullptr, {}},
      {"the named folder does not exist",
       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       "Desktop",
       {}},
      {"the desktop turned off (pointed at HOME)", "XDG_DESKTOP_DIR=\"$HOME/\"\n", nullptr, {}},
      {"the desktop pointed at HOME without a slash", "XDG_DESKTOP_DIR=\"$HOME\"\n", nullptr, {}},
      {"~/Desktop", nullptr, "Desktop", {"Desktop/Dovremark.desktop", "Desktop/Vardelin.desktop"}},
  };
  const fs::path cwd = fs::current_path();
  fs::current_path(home_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (const auto& entry : fs::directory_iterator(home_)) {
      if (entry.path().filename() != ".config") {
        fs::remove_all(entry.path());
      }
    }
    fs::remove(home_ / ".config/user-dirs.dirs");
    if (c.user_dirs != nullptr) {
      UserDirs(c.user_dirs);
    }
    if (c.folder != nullptr) {
      fs::create_directories(home_ / c.folder);
    }
    LinuxShell shell;
    std::vector<std::string> boxes;
    EXPECT_EQ(CreateSelfShortcut(shell), !c.entries.empty());
    CreateSiteShortcut(shell, [&boxes](const std::string& text) { boxes.push_back(text); });
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(EntriesUnder(home_), c.entries);
  }
  fs::current_path(cwd);
}

TEST_F(ScratchHome, AShortcutThatCannotBeWrittenInAnExistingFolderIsReported) {
  fs::create_directories(home_ / "Desktop/Dovremark.desktop");  // a folder in the file's place
  LinuxShell shell;
  std::vector<std::string> boxes;
  CreateSiteShortcut(shell, [&boxes](const std::string& text) { boxes.push_back(text); });
  EXPECT_EQ(boxes, std::vector<std::string>{kShortcutFailed});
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

// A stand-in xdg-open first on PATH: it keeps its arguments, NUL-separated,
// then waits until the test writes to its "release" pipe (30 s at most).
class StandInOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("vardelin-opener-");
    ASSERT_EQ(::mkfifo((dir_ / "release").c_str(), 0600), 0);
    const fs::path opener = dir_ / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n"
                          << "cd '" << dir_.string() << "' || exit 1\n"
                          << "printf '%s\\0' \"$@\" >args.part && mv args.part args\n"
                          << "timeout 30 cat release >/dev/null\n"
                          << "touch done\n";
    fs::permissions(opener, fs::perms::owner_all);
    saved_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir_.string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    Release();
    WaitFor([] { return ChildrenOfOurs().empty(); });
    ::setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(dir_);
  }

  static bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // The arguments the stand-in got, once it has them.
  std::vector<std::string> Arguments() {
    if (!WaitFor([this] { return fs::exists(dir_ / "args"); })) {
      return {"the stand-in xdg-open never ran"};
    }
    std::ifstream in(dir_ / "args", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');) {
      arguments.push_back(argument);
    }
    return arguments;
  }

  // Lets the stand-in end: opening the pipe succeeds once its reader is there.
  void Release() {
    WaitFor([this] {
      const int fd = ::open((dir_ / "release").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
      }
      return fd >= 0 || !fs::exists(dir_ / "args") || fs::exists(dir_ / "done");
    });
  }

  // The processes whose parent is this one, living or not yet reaped.
  static std::vector<std::string> ChildrenOfOurs() {
    std::vector<std::string> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "stat");
      std::string stat;
      if (!std::getline(in, stat) || stat.rfind(')') == std::string::npos) {
        continue;
      }
      std::istringstream fields(stat.substr(stat.rfind(')') + 1));
      std::string state;
      pid_t parent = 0;
      if (fields >> state >> parent && parent == ::getpid()) {
        children.push_back(stat);
      }
    }
    return children;
  }

  fs::path dir_;
  std::string saved_path_;
};

TEST_F(StandInOpener, TheAddressIsOneArgumentByteForByte) {
  const std::string addresses[] = {
      "http://www.quillmere.com/?qq=Vardelin1.05.20160108",
      "http://www.quillmere.com/?qq=Vardelin2.0 beta \"x\" 'y' ;touch hit; $(touch hit) `touch "
      "hit` &x|y>z *",
      "http://www.quillmere.com/?qq=\\ -a --b\ttab\nline",
  };
  for (const auto& address : addresses) {
    SCOPED_TRACE(address);
    fs::remove(dir_ / "args");
    fs::remove(dir_ / "done");
    LinuxShell().OpenAddress(address);
    EXPECT_EQ(Arguments(), std::vector<std::string>{address});
    Release();
    EXPECT_TRUE(WaitFor([this] { return fs::exists(dir_ / "done"); }));
  }
  EXPECT_FALSE(fs::exists("hit")) << "a shell read the address";
  EXPECT_FALSE(fs::exists(dir_ / "hit")) << "a shell read the address";
}

void Interrupted(int) {}

TEST_F(StandInOpener, TheOpenerIsNeitherWaitedForNorLeftUnreaped) {
  // Signals keep arriving (without SA_RESTART) for as long as the opener runs,
  // so any wait for it, on any thread, is interrupted again and again.
  struct sigaction action {};
  action.sa_handler = Interrupted;
  struct sigaction saved {};
  ::sigaction(SIGALRM, &action, &saved);
  itimerval every{{0, 200}, {0, 200}};
  ::setitimer(ITIMER_REAL, &every, nullptr);

  LinuxShell().OpenAddress("http://www.quillmere.com/");
  const bool returned_first = !fs::exists(dir_ / "done");
  // From here on the signals go to whatever else waits in this process.
  sigset_t alarm;
  ::sigemptyset(&alarm);
  ::sigaddset(&alarm, SIGALRM);
  ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
  EXPECT_EQ(Arguments(), std::vector<std::string>{"http://www.quillmere.com/"});
  Release();
  EXPECT_TRUE(WaitFor([this] { return fs::exists(dir_ / "done"); }));
  const bool reaped = WaitFor([] { return ChildrenOfOurs().empty(); });
  const auto left = ChildrenOfOurs();

  itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
  ::sigaction(SIGALRM, &saved, nullptr);
  EXPECT_TRUE(returned_first) << "OpenAddress waited for the opener to end";
  EXPECT_TRUE(reaped) << ::testing::PrintToString(left);
}

}  // namespace
