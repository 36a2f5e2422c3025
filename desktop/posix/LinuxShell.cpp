#include "desktop/posix/LinuxShell.h"

#include "desktop/posix/DesktopEntry.h"
#include "desktop/posix/ProgramPath.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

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
  // Started with an argument vector (no shell sees the address), and detached:
  // a middle child starts xdg-open and exits at once, so nothing is left to reap.
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
  const pid_t middle = fork();
  if (middle == 0) {
    if (fork() == 0) {
      execvp(argv[0], argv);
      _exit(127);
    }
    _exit(0);
  }
  if (middle > 0) {
    int status = 0;
    waitpid(middle, &status, 0);
  }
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
