#pragma once

#include <filesystem>
#include <string_view>

// A file in the user's runtime folder ($XDG_RUNTIME_DIR when it is an absolute
// path), one per user session; empty when there is none.
std::filesystem::path RuntimeFile(const char* xdg_runtime_dir, std::string_view name);

// An exclusive lock on a file, taken without waiting and held for the life of
// this object, so that only one copy of the program does a thing per user
// session. The lock goes with the last descriptor of its own opening: a child
// the program starts does not inherit it.
class InstanceLock {
 public:
  explicit InstanceLock(const std::filesystem::path& file);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Someone else holds it. False also when the file cannot be opened at all:
  // then nobody can tell, and the caller carries on as if alone.
  bool HeldElsewhere() const { return held_elsewhere_; }

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
};
