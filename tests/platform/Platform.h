#pragma once

#include "desktop/AnsiCodePage.h"
#include "desktop/FileStore.h"

#include <memory>
#include <optional>
#include <string>

// What the platform tests need from the system they run on; one file per
// platform implements it.
std::unique_ptr<FileStore> MakeFileStore();
std::unique_ptr<AnsiCodePage> MakeAnsiCodePage();

// The system's text for a missing file and for a denied access, as messages quote it.
std::string NotFoundText();
std::string AccessDeniedText();

// A folder on a filesystem with no room left, for as long as it lives: writes
// there fail once the first few bytes are in. Nothing when this system cannot
// make one.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  // Where set.dat goes; it already holds the old file, "old\r\n".
  std::optional<std::string> Folder() const { return folder_; }

 private:
  std::optional<std::string> folder_;
  long saved_limit_ = -1;
};
