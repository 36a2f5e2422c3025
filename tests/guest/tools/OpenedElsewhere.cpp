#include "OpenedElsewhere.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>

namespace guest {
namespace {

std::optional<pid_t> pidOf(const std::filesystem::path& entry) {
  const std::string name = entry.filename().string();
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc{} || end != name.data() + name.size()) {
    return std::nullopt;
  }
  return pid;
}

// Compared by device number, so any path to the node counts.
bool holds(pid_t pid, dev_t device) {
  std::error_code error;
  const std::filesystem::path fds = std::filesystem::path("/proc") / std::to_string(pid) / "fd";
  for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
    struct stat target {};
    if (stat(fd.path().c_str(), &target) == 0 && S_ISCHR(target.st_mode) &&
        target.st_rdev == device) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool openedElsewhere(const std::string& node, std::optional<pid_t> only_pid) {
  struct stat wanted {};
  if (stat(node.c_str(), &wanted) != 0) {
    return false;
  }
  if (only_pid) {
    return holds(*only_pid, wanted.st_rdev);
  }
  const pid_t self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const auto pid = pidOf(entry.path());
    if (pid && *pid != self && holds(*pid, wanted.st_rdev)) {
      return true;
    }
  }
  return false;
}

}  // namespace guest
