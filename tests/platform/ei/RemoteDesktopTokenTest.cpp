#include "TestFolder.h"
#include "desktop/portal/RemoteDesktopToken.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(RemoteDesktopToken, LivesInTheUsersConfigFolder) {
  EXPECT_EQ(RemoteDesktopToken::DefaultFile("/c", "/h"), "/c/vardelin/remote-desktop-token");
  EXPECT_EQ(RemoteDesktopToken::DefaultFile("relative", "/h"),
            "/h/.config/vardelin/remote-desktop-token");
  EXPECT_EQ(RemoteDesktopToken::DefaultFile("", "/h"), "/h/.config/vardelin/remote-desktop-token");
}

// What the file holds is only ever a hint: a file that cannot hold a token
// gives none (the desktop asks again), and a new one is written over it.
TEST(RemoteDesktopToken, WhatCannotBeATokenIsNoTokenAndIsReplaced) {
  const std::filesystem::path folder = FreshTestFolder("token");
  const RemoteDesktopToken token((folder / "vardelin" / "remote-desktop-token").string());
  EXPECT_EQ(token.Read(), "") << "no file yet";
  const struct {
    const char* what;
    std::string content;
    std::string read;
  } rows[] = {
      {"as written", "abc-123\n", "abc-123"},
      {"empty", "", ""},
      {"with a space", "abc 123\n", ""},
      {"binary", std::string("a\0b", 3), ""},
      {"far too long", std::string(5000, 'a'), ""},
  };
  ASSERT_EQ(token.Save("first"), "");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::ofstream(token.File(), std::ios::binary | std::ios::trunc) << row.content;
    EXPECT_EQ(token.Read(), row.read);
  }
  EXPECT_EQ(token.Save("second"), "");
  EXPECT_EQ(token.Read(), "second");
  EXPECT_NE(token.Save("with space"), "") << "not a token: not written";
  EXPECT_EQ(token.Read(), "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "vardelin"),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary left beside it";
}

TEST(RemoteDesktopToken, AFolderThatCannotBeMadeIsSaidAndNothingIsLost) {
  const std::filesystem::path folder = FreshTestFolder("token");
  std::ofstream(folder / "vardelin") << "a file where the folder should be";
  const RemoteDesktopToken token((folder / "vardelin" / "remote-desktop-token").string());
  EXPECT_NE(token.Save("abc"), "");
  std::ifstream kept(folder / "vardelin");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "a file where the folder should be");
}

}  // namespace
