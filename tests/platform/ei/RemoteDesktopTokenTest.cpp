#include "TestFolder.h"
#include "desktop/portal/RemoteDesktopToken.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// Two copies of the program saving their tokens at once: each save writes a
// file of its own, so neither finds its new file gone or renamed in place
// half written by the other, and the token kept is one of theirs, whole.
TEST(RemoteDesktopToken, CopiesSavingAtOnceEachSaveATokenWhole) {
  const std::filesystem::path folder = FreshTestFolder("token");
  const RemoteDesktopToken token((folder / "vardelin" / "remote-desktop-token").string());
  const std::string tokens[] = {std::string(1000, 'a'), std::string(10, 'b')};
  std::vector<std::string> failures[2];
  {
    std::vector<std::jthread> copies;
    for (int copy = 0; copy < 2; ++copy) {
      copies.emplace_back([&token, &tokens, &failures, copy] {
        for (int i = 0; i < 200; ++i) {
          if (std::string failure = token.Save(tokens[copy]); !failure.empty()) {
            failures[copy].push_back(std::move(failure));
          }
        }
      });
    }
  }
  for (const std::vector<std::string>& failed : failures) {
    EXPECT_TRUE(failed.empty()) << failed.size() << " saves failed, the first: " << failed.front();
  }
  const std::string kept = token.Read();
  EXPECT_TRUE(kept == tokens[0] || kept == tokens[1]) << kept.size() << " characters: " << kept;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "vardelin"),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary left beside it";
}

}  // namespace
