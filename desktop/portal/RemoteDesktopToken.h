#pragma once

#include <string>

// The restore token the desktop gave with the user's last permission for our
// pointer. Kept in the user's config folder, so later starts, also after a
// reboot, get the permission back without a dialog. It stands for that
// permission: only the user may read it.
class RemoteDesktopToken {
 public:
  explicit RemoteDesktopToken(std::string file) : file_(std::move(file)) {}

  // $XDG_CONFIG_HOME/vardelin/remote-desktop-token when XDG_CONFIG_HOME is an
  // absolute path, else under $HOME/.config (the account's home folder when
  // HOME is unset or empty).
  static std::string DefaultFile(const char* xdg_config_home, const char* home);

  const std::string& File() const { return file_; }

  // The token kept; empty when there is none, or when what the file holds
  // cannot be a token (the desktop then asks again and a new one replaces it).
  std::string Read() const;
  // Replaces the token, the file written whole (a new file of its own renamed
  // over the old, see ReplaceFileWhole) with mode 0600, its folder made 0700
  // if missing. Returns an empty
  // text when saved, else what went wrong.
  std::string Save(const std::string& token) const;

 private:
  std::string file_;
};
