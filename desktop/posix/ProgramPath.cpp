#include "desktop/posix/ProgramPath.h"

#include <filesystem>
#include <system_error>

std::string ProgramPath() {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}
