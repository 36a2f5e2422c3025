#include "desktop/posix/LinuxShell.h"

#include "desktop/posix/DesktopEntry.h"
#include "desktop/posix/ProgramPath.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <thread>

namespace {

// The opener starts with no blocked signals and every signal at its default,
// whatever the calling thread blocks or ignores, and in a session of its own:
// a signal to the program's terminal does not reach the browser.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    ::posix_spawnattr_init(&attributes_);
    sigset_t signals;
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes_, &signals);
    ::sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes_, &signals);
    ::posix_spawnattr_setflags(&attributes_,
                               POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

std::string_view SkipBlanks(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

// The folder a user-dirs.dirs line gives the desktop, read as the user-dirs
// tools read it: XDG_DESKTOP_DIR="$HOME/..." or ="/...", without the trailing
// slash. Nothing when the line is about something else or holds another value.
std::optional<std::string> DesktopLine(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
  line = SkipBlanks(line);
  if (!line.starts_with(kKey)) {
    return std::nullopt;
  }
  line = SkipBlanks(line.substr(kKey.size()));
  if (!line.starts_with('=')) {
    return std::nullopt;
  }
  line = SkipBlanks(line.substr(1));
  const std::size_t close = line.rfind('"');
  if (!line.starts_with('"') || close == 0 || close == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view value = line.substr(1, close - 1);
  std::string folder;
  if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
    folder = home + std::string(value.substr(5));
  } else if (value.starts_with('/')) {
    folder = value;
  } else {
    return std::nullopt;
  }
  while (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  return folder;
}

}  // namespace

std::string XdgDesktopFolder() {
  const char* home_variable = std::getenv("HOME");
  if (home_variable == nullptr || *home_variable == '\0') {
    return {};
  }
  std::string home = home_variable;
  while (home.size() > 1 && home.back() == '/') {
    home.pop_back();
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      std::filesystem::path(config != nullptr && *config != '\0' ? config : home + "/.config") /
      "user-dirs.dirs";
  std::string folder = home + "/Desktop";
  std::ifstream in(dirs);
  for (std::string line; std::getline(in, line);) {
    if (const auto named = DesktopLine(line, home)) {
      folder = *named;
    }
  }
  // The user-dirs tools turn a folder off by pointing it at HOME; the home
  // folder itself is no place for shortcuts.
  return folder == home ? std::string() : folder;
}

void LinuxShell::OpenAddress(const std::string& address) {
  // Started with an argument vector, so no shell reads the address.
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
  const SpawnAttributes attributes;
  pid_t opener = 0;
  if (::posix_spawnp(&opener, argv[0], nullptr, attributes.Get(), argv, environ) != 0) {
    return;
  }
  // xdg-open may stay until the browser it started ends, so it is reaped on a
  // thread of its own rather than waited for here.
  std::thread([opener] {
    int status = 0;
    while (::waitpid(opener, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

ShellFolderValue LinuxShell::ReadShellFolderValue(const std::string& name) {
  const std::string folder = name == "Desktop" ? XdgDesktopFolder() : std::string();
  std::error_code ignored;
  if (folder.empty() || !std::filesystem::is_directory(folder, ignored)) {
    return {ShellFolderValue::Kind::KeyMissing, {}};
  }
  return {ShellFolderValue::Kind::Text, folder};
}

bool LinuxShell::SaveShortcut(const std::string& target, const std::string& link_path,
                              const std::string& description) {
  const std::string name = std::filesystem::path(link_path).stem().string();
  {
    std::ofstream out(link_path, std::ios::binary | std::ios::trunc);
    out << DesktopEntry(target, name, description);
    if (!out.flush()) {
      return false;
    }
  }
  // Desktops run only entries marked executable.
  return ::chmod(link_path.c_str(), 0755) == 0;
}

std::string LinuxShell::ExePath() {
  return ProgramPath();
}
