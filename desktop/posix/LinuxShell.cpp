#include "desktop/posix/LinuxShell.h"

#include "desktop/posix/DesktopEntry.h"
#include "desktop/posix/ProgramPath.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

std::string ExpandHome(std::string path) {
  const char* home = std::getenv("HOME");
  if (home != nullptr && path.starts_with("$HOME")) {
    path.replace(0, 5, home);
  }
  return path;
}

}  // namespace

std::string XdgDesktopFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return {};
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      std::filesystem::path(config != nullptr && *config != '\0' ? config
                                                                 : std::string(home) + "/.config") /
      "user-dirs.dirs";
  std::ifstream in(dirs);
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_DESKTOP_DIR=";
    if (!line.starts_with(key)) {
      continue;
    }
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return ExpandHome(value);
  }
  return std::string(home) + "/Desktop";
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
