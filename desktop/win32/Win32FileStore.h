#pragma once

#include "desktop/FileStore.h"

#include <cstdint>

// Files through the Win32 file calls; the new file is written through and
// moved over the old one with MoveFileExW.
class Win32FileStore : public FileStore {
 public:
  std::string FullPath(const std::string& path) override;
  std::vector<unsigned char> ReadWhole(const std::string& path) override;
  void ReplaceWhole(const std::string& path, std::span<const unsigned char> bytes) override;
};

// The system's text for an error code, trimmed as messages quote it.
std::string Win32ErrorText(std::uint32_t code);
