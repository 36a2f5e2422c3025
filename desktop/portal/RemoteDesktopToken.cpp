#include "desktop/portal/RemoteDesktopToken.h"

#include "desktop/posix/AtomicFile.h"
#include "desktop/posix/DataFolder.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

// Tokens the portals give are short identifiers; a file much longer than
// that was not written by us.
constexpr std::size_t kLongestToken = 1024;

bool CanBeToken(const std::string& text) {
  return !text.empty() && text.size() <= kLongestToken &&
         std::ranges::all_of(text, [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

std::string RemoteDesktopToken::DefaultFile(const char* xdg_config_home, const char* home) {
  return (std::filesystem::path(XdgBaseFolder(xdg_config_home, home, ".config")) / "vardelin" /
          "remote-desktop-token")
      .string();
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
  const std::string line = token + "\n";
  // 0600 less the umask: the new file is only ever the user's.
  const std::optional<AtomicWriteFailure> failure = ReplaceFileWhole(
      file_, {reinterpret_cast<const unsigned char*>(line.data()), line.size()}, 0600);
  if (failure) {
    return failure->path + ": " + std::strerror(failure->code);
  }
  return {};
}
