#pragma once

#include "desktop/FileStore.h"

// Files through POSIX calls; the new file is flushed with fsync and renamed
// over the old one (over the file a symbolic link leads to, not the link).
class PosixFileStore : public FileStore {
 public:
  std::string FullPath(const std::string& path) override;
  std::vector<unsigned char> ReadWhole(const std::string& path) override;
  void ReplaceWhole(const std::string& path, std::span<const unsigned char> bytes) override;
};

// strerror's text, trimmed as messages quote it.
std::string PosixErrorText(int code);
