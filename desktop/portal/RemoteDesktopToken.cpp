#include "desktop/portal/RemoteDesktopToken.h"

#include "desktop/posix/DataFolder.h"
#include "desktop/posix/UniqueFd.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

// Tokens the portals give are short identifiers; a file much longer than
// that was not written by us.
constexpr std::size_t kLongestToken = 1024;

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

bool CanBeToken(const std::string& text) {
  return !text.empty() && text.size() <= kLongestToken &&
         std::ranges::all_of(text, [](char c) { return c > ' ' && c < 0x7f; });
}

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string RemoteDesktopToken::DefaultFile(const char* xdg_config_home, const char* home) {
  std::filesystem::path base;
  // The XDG rules say a relative path in the variable is ignored.
  if (IsSet(xdg_config_home) && xdg_config_home[0] == '/') {
    base = xdg_config_home;
  } else {
    const passwd* account = IsSet(home) ? nullptr : ::getpwuid(::getuid());
    base = std::filesystem::path(IsSet(home)                                    ? home
                                 : account != nullptr && IsSet(account->pw_dir) ? account->pw_dir
                                                                                : "/") /
           ".config";
  }
  return (base / "vardelin" / "remote-desktop-token").string();
}

std::string RemoteDesktopToken::Read() const {
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    return {};
  }
  // One byte past the longest token, and the line's end, tells a file too long.
  std::string text(kLongestToken + 2, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return CanBeToken(text) ? text : std::string();
}

std::string RemoteDesktopToken::Save(const std::string& token) const {
  if (!CanBeToken(token)) {
    return "not a restore token";
  }
  const std::filesystem::path target(file_);
  try {
    MakeDataFolder(target.parent_path().string(), file_);
  } catch (const std::exception& error) {
    return error.what();
  }
  const std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".new")).string();
  {
    const UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    // An old temporary left by a crash may carry another mode.
    if (!fd || ::fchmod(fd.get(), 0600) != 0 || !WriteAll(fd.get(), token + "\n") ||
        ::fsync(fd.get()) != 0) {
      const std::string reason = std::strerror(errno);
      ::unlink(temporary.c_str());
      return temporary + ": " + reason;
    }
  }
  if (::rename(temporary.c_str(), file_.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temporary.c_str());
    return file_ + ": " + reason;
  }
  return {};
}
