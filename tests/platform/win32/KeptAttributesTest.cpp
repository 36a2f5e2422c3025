// A saved list file keeps the attributes its owner gave the old one.
#include "desktop/win32/Win32FileStore.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

TEST(Win32FileStoreTest, ASavedFileKeepsItsHiddenAndSystemAttributes) {
  const auto folder = std::filesystem::temp_directory_path() / "vardelin-attributes";
  const auto path = folder / "set.dat";
  struct Case {
    const char* why;
    DWORD attributes;
  } const cases[] = {
      {"hidden", FILE_ATTRIBUTE_HIDDEN},
      {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {"neither", FILE_ATTRIBUTE_NORMAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetFileAttributesW(path.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(path, std::ios::binary) << "old\r\n";
    ASSERT_TRUE(SetFileAttributesW(path.wstring().c_str(), c.attributes));
    if ((GetFileAttributesW(path.wstring().c_str()) & kKept) != (c.attributes & kKept)) {
      GTEST_SKIP() << "this system does not keep the attributes of a file";
    }

    const unsigned char bytes[] = {'n', 'e', 'w'};
    Win32FileStore().ReplaceWhole(path.string(), bytes);
    EXPECT_EQ(GetFileAttributesW(path.wstring().c_str()) & kKept, c.attributes & kKept);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  }
  SetFileAttributesW(path.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(folder);
}

}  // namespace
