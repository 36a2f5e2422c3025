#pragma once

#include "desktop/ListPlace.h"

#include <string>

// A base folder by the XDG base directory rules: the variable's value
// (XDG_DATA_HOME, XDG_CONFIG_HOME) when it is an absolute path, else
// under_home in $HOME (the account's home folder when HOME is unset or empty).
std::string XdgBaseFolder(const char* variable, const char* home, const char* under_home);

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share.
std::string DataHome(const char* xdg_data_home, const char* home);

// Makes the folder and whichever of its parents are missing, each new one
// 0700 as the XDG rules ask of data folders. Throws "Cannot create file" for
// the file that was to go there, with the system's text.
void MakeDataFolder(const std::string& folder, const std::string& file);

// The list file in the user's data folder, vardelin/set.dat: an installed
// program cannot write beside itself.
class DataFolderList final : public ListPlace {
 public:
  // The data folder as the environment names it now.
  DataFolderList();
  explicit DataFolderList(std::string data_home);

  std::string FilePath(const std::string& app_dir) const override;
  void MakeFolder(const std::string& app_dir) override;

 private:
  std::string folder_;
};
