#include "desktop/posix/DataFolder.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "desktop/posix/PosixFileStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

std::string AccountHome() {
  const passwd* account = ::getpwuid(::getuid());
  return account != nullptr && IsSet(account->pw_dir) ? account->pw_dir : "/";
}

// 0 when the path is a folder now, made here or there before; else the reason.
int MakeOneFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) {
    return 0;
  }
  const int code = errno;
  struct stat status {};
  if (code == EEXIST) {
    // stat follows links: a link to a folder serves as the folder.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  }
  return code;
}

}  // namespace

std::string XdgBaseFolder(const char* variable, const char* home, const char* under_home) {
  // The rules say a relative path in the variable is invalid and is ignored.
  if (IsSet(variable) && variable[0] == '/') {
    return variable;
  }
  const std::string base = IsSet(home) ? home : AccountHome();
  return (std::filesystem::path(base) / under_home).string();
}

std::string DataHome(const char* xdg_data_home, const char* home) {
  return XdgBaseFolder(xdg_data_home, home, ".local/share");
}

void MakeDataFolder(const std::string& folder, const std::string& file) {
  std::filesystem::path partial;
  for (const auto& part : std::filesystem::path(folder).lexically_normal()) {
    partial /= part;
    if (part.empty() || partial == partial.root_path()) {
      continue;
    }
    if (const int code = MakeOneFolder(partial.string()); code != 0) {
      throw AppError(FormatText(error_texts::kCannotCreateFile, file, PosixErrorText(code)));
    }
  }
}

DataFolderList::DataFolderList()
    : DataFolderList(DataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))) {}

DataFolderList::DataFolderList(std::string data_home)
    : folder_((std::filesystem::path(data_home) / "vardelin").lexically_normal().string()) {}

std::string DataFolderList::FilePath(const std::string&) const {
  return folder_ + "/set.dat";
}

void DataFolderList::MakeFolder(const std::string& app_dir) {
  MakeDataFolder(folder_, FilePath(app_dir));
}
