#include "base/AppError.h"
#include "click/ActionTag.h"
#include "click/ClickEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionTag, MatchesTheFourTagsExactly) {
  EXPECT_EQ(ActionTagFromText("leftclick"), ActionTag::LeftClick);
  EXPECT_EQ(ActionTagFromText("leftclick2"), ActionTag::LeftClick2);
  EXPECT_EQ(ActionTagFromText("rightclick"), ActionTag::RightClick);
  EXPECT_EQ(ActionTagFromText("movemouse"), ActionTag::MoveMouse);
  for (const char* other : {"LeftClick", "LEFTCLICK", "leftclick ", " leftclick", "leftclick3",
                            "leftclic", "", "right click"}) {
    EXPECT_EQ(ActionTagFromText(other), std::nullopt) << '"' << other << '"';
  }
}

TEST(ClickEntry, ComposesXThenSeparatorThenYThenTheSuffixVerbatim) {
  EXPECT_EQ(ComposeEntry("250", "300", ActionTagSuffix(ActionTag::LeftClick)), "250|300|leftclick");
  EXPECT_EQ(ComposeEntry("1", "2", ActionTagSuffix(ActionTag::LeftClick2)), "1|2|leftclick2");
  EXPECT_EQ(ComposeEntry("-5", "0", ActionTagSuffix(ActionTag::RightClick)), "-5|0|rightclick");
  EXPECT_EQ(ComposeEntry("7", "8", ActionTagSuffix(ActionTag::MoveMouse)), "7|8|movemouse");
  // Typed text is taken as it is, separators and all, and no option means no suffix.
  EXPECT_EQ(ComposeEntry("a|b", " 9 ", "|leftclick"), "a|b| 9 |leftclick");
  EXPECT_EQ(ComposeEntry("", "", ""), "|");
}

TEST(ClickFields, ReadsFieldsByPosition) {
  const ClickFields fields(" 12|$1F|rightclick|extra|fields");
  EXPECT_EQ(fields.X(), 12);
  EXPECT_EQ(fields.Y(), 31);
  EXPECT_EQ(fields.Tag(), ActionTag::RightClick);

  EXPECT_EQ(ClickFields("1|2|Leftclick").Tag(), std::nullopt);
  EXPECT_EQ(ClickFields("1|2|").Tag(), std::nullopt);
}

TEST(ClickFields, NamesTheMissingFieldByItsPosition) {
  struct Case {
    const char* entry;
    int field;
  } const cases[] = {{"", 1}, {"100", 1}, {"100|200", 2}};
  for (const auto& c : cases) {
    const ClickFields fields(c.entry);
    try {
      if (c.field == 1) {
        fields.Y();
      } else {
        fields.Tag();
      }
      ADD_FAILURE() << '"' << c.entry << "\" read field " << c.field;
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(c.field) + ")")
          << '"' << c.entry << '"';
    }
  }
}

}  // namespace
