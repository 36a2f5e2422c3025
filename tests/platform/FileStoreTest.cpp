// The platform's file store and ANSI code page on real files: natively, and
// cross-built under Wine.
#include "Platform.h"
#include "TestFolder.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::span<const unsigned char> View(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AppError& e) {
    return e.what();
  }
  return "no error";
}

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("vardelin-files-");
    path_ = (folder_ / "set.dat").string();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  std::unique_ptr<FileStore> files_ = MakeFileStore();
  fs::path folder_;
  std::string path_;
};

TEST_F(FileStoreTest, WritesAndReadsTheWholeFile) {
  const std::string text("1|2|leftclick\r\n\0\xFF\r\n", 19);
  files_->ReplaceWhole(path_, View(text));
  EXPECT_EQ(Contents(path_), text);
  const auto read = files_->ReadWhole(path_);
  EXPECT_EQ(std::string(read.begin(), read.end()), text);

  files_->ReplaceWhole(path_, View("shorter\r\n"));
  EXPECT_EQ(Contents(path_), "shorter\r\n");
  files_->ReplaceWhole(path_, View(""));
  EXPECT_EQ(Contents(path_), "");
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"set.dat"});
}

TEST_F(FileStoreTest, AMissingFileNamesItsFullPath) {
  const std::string full = files_->FullPath(path_);
  EXPECT_TRUE(fs::path(full).is_absolute());
  EXPECT_EQ(ErrorOf([&] { files_->ReadWhole(path_); }),
            "Cannot open file \"" + full + "\". " + NotFoundText());
  const std::string text = NotFoundText();
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '.');
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), ' ');
}

TEST_F(FileStoreTest, AReadOnlyFileIsNotReplaced) {
  std::ofstream(path_, std::ios::binary) << "old\r\n";
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(ErrorOf([&] { files_->ReplaceWhole(path_, View("new\r\n")); }),
            "Cannot create file \"" + files_->FullPath(path_) + "\". " + AccessDeniedText());
  EXPECT_EQ(Contents(path_), "old\r\n");
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"set.dat"});
}

TEST_F(FileStoreTest, AFolderThatCannotTakeTheFileIsReportedAsCannotCreate) {
  const std::string missing = (folder_ / "no such folder" / "set.dat").string();
  const std::string error = ErrorOf([&] { files_->ReplaceWhole(missing, View("x")); });
  EXPECT_EQ(error.rfind("Cannot create file \"" + files_->FullPath(missing) + "\". ", 0), 0u)
      << error;
}

TEST(FullDiskTest, AWriteThatFailsLeavesTheOldFileByteForByte) {
  const FullDisk disk;
  if (!disk.Folder()) {
    GTEST_SKIP() << "no full filesystem could be made here";
  }
  const std::string path = *disk.Folder() + "set.dat";
  const std::string big(256 * 1024, 'x');
  auto files = MakeFileStore();
  EXPECT_EQ(ErrorOf([&] { files->ReplaceWhole(path, View(big)); }), "Stream write error");
  EXPECT_EQ(Contents(path), "old\r\n");
  std::vector<std::string> left;
  for (const auto& name : Names(*disk.Folder())) {
    if (name != "filler") {
      left.push_back(name);
    }
  }
  EXPECT_EQ(left, std::vector<std::string>{"set.dat"}) << "no new file is left behind";
}

TEST(AnsiCodePageTest, ReadsAndWritesTheWesternCodePage) {
  const auto ansi = MakeAnsiCodePage();
  EXPECT_EQ(ansi->ToUtf8("caf\xE9 \x80"), "café €");
  EXPECT_EQ(ansi->FromUtf8("café €"), "caf\xE9 \x80");
  EXPECT_EQ(ansi->FromUtf8("中|1"), "?|1") << "a character the code page lacks";
  EXPECT_EQ(ansi->ToUtf8(""), "");
}

}  // namespace
