#include "desktop/posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

std::filesystem::path RuntimeFile(const char* xdg_runtime_dir, std::string_view name) {
  if (xdg_runtime_dir == nullptr || xdg_runtime_dir[0] != '/') {
    return {};
  }
  return std::filesystem::path(xdg_runtime_dir) / name;
}

InstanceLock::InstanceLock(const std::filesystem::path& file) {
  if (file.empty()) {
    return;
  }
  // Close-on-exec: a browser started from the program must not keep holding
  // the lock after the program ends.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return;
  }
  int locked = 0;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    fd_ = fd;
    return;
  }
  held_elsewhere_ = errno == EWOULDBLOCK;
  close(fd);
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) {
    // Closing the last descriptor of this opening releases the lock; the file
    // stays, so no other copy races to make a new one.
    close(fd_);
  }
}
