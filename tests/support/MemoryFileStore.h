#pragma once

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "desktop/FileStore.h"

#include <map>
#include <string>
#include <vector>

// Files in memory for the headless form tests; the platform's own stores are
// tested on real files in tests/platform.
class MemoryFileStore : public FileStore {
 public:
  std::map<std::string, std::vector<unsigned char>> files;
  // When set, every save fails with this message.
  std::string save_failure;

  std::string FullPath(const std::string& path) override { return path; }

  std::vector<unsigned char> ReadWhole(const std::string& path) override {
    const auto found = files.find(path);
    if (found == files.end()) {
      throw AppError(FormatText(error_texts::kCannotOpenFile, path, "File not found"));
    }
    return found->second;
  }

  void ReplaceWhole(const std::string& path, std::span<const unsigned char> bytes) override {
    if (!save_failure.empty()) {
      throw AppError(save_failure);
    }
    files[path].assign(bytes.begin(), bytes.end());
  }
};
