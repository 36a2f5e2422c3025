#include "base/AppError.h"
#include "desktop/win32/Win32FileStore.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(Win32FileStoreTest, AFileInUseIsNotReplaced) {
  const auto folder = std::filesystem::temp_directory_path() / "vardelin-in-use";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto path = folder / "set.dat";
  std::ofstream(path, std::ios::binary) << "old\r\n";
  {
    // Another program holds it open, sharing nothing.
    HANDLE held = CreateFileW(path.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Win32FileStore files;
    const unsigned char bytes[] = {'n', 'e', 'w'};
    try {
      files.ReplaceWhole(path.string(), bytes);
      ADD_FAILURE() << "replaced";
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + files.FullPath(path.string()) +
                                           "\". " + Win32ErrorText(ERROR_SHARING_VIOLATION));
    }
    CloseHandle(held);
  }
  {
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\r\n");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
