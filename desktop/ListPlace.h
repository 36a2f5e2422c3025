#pragma once

#include <string>

// Where the list file is kept. The entry point decides: a portable program
// keeps it beside itself, an installed one where the user may write.
class ListPlace {
 public:
  virtual ~ListPlace() = default;

  // The list file's path; app_dir is the program's folder, its separator included.
  virtual std::string FilePath(const std::string& app_dir) const = 0;

  // Makes the folder a save needs, when it is missing. Throws "Cannot create
  // file ..." quoting the list file's path.
  virtual void MakeFolder(const std::string& app_dir) = 0;
};

// set.dat beside the program, whose folder is there as long as it runs.
class BesideProgram final : public ListPlace {
 public:
  std::string FilePath(const std::string& app_dir) const override { return app_dir + "set.dat"; }
  void MakeFolder(const std::string&) override {}
};
