#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

// An empty folder of the running test's own under the system's temporary
// folder, so tests never share files and a leftover from an earlier run is
// gone. The test removes it when it ends.
inline std::filesystem::path FreshTestFolder(std::string_view prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}
