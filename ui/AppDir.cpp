#include "ui/AppDir.h"

std::string AppDirFromExePath(std::string_view exe_path) {
  const auto last = exe_path.find_last_of("\\/");
  if (last == std::string_view::npos) {
    return {};
  }
  const char separator = exe_path[last];
  std::string dir(exe_path.substr(0, last));
  const bool drive_root = dir.size() == 2 && dir[1] == ':';
  if (dir.empty() || drive_root) {
    dir += separator;
  }
  dir += separator;
  return dir;
}
