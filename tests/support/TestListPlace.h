#pragma once

#include "base/AppError.h"
#include "desktop/ListPlace.h"

#include <string>

// Where the form tests keep the list: beside the program, as the Windows
// program does, until a test names a folder of its own.
class TestListPlace : public ListPlace {
 public:
  // Empty: beside the program.
  std::string folder;
  // When set, making the folder fails with this message.
  std::string folder_failure;
  int folders_made = 0;

  std::string FilePath(const std::string& app_dir) const override {
    return folder.empty() ? app_dir + "set.dat" : folder + "/set.dat";
  }

  void MakeFolder(const std::string&) override {
    if (!folder_failure.empty()) {
      throw AppError(folder_failure);
    }
    ++folders_made;
  }
};
