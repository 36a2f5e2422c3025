#include "base/ErrorReportText.h"
#include "base/ErrorTexts.h"
#include "click/SplitText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

TEST(SplitText, CutsAtEveryOccurrenceOfTheSeparator) {
  struct Case {
    const char* text;
    const char* separator;
    Fields fields;
  } const cases[] = {
      {"", "|", {}},
      {"1|2|leftclick", "|", {"1", "2", "leftclick"}},
      {"1||2", "|", {"1", "", "2"}},
      {"1|2|", "|", {"1", "2", ""}},
      {"|", "|", {"", ""}},
      {"|1", "|", {"", "1"}},
      {"no separator", "|", {"no separator"}},
      {" ", "|", {" "}},
      {"a::b::::c", "::", {"a", "b", "", "c"}},
      {"a:b", "::", {"a:b"}},
      {"a:::b", "::", {"a", ":b"}},
      {"aXYZbXYZ", "XYZ", {"a", "b", ""}},
      {"1|2|3|4|5", "|", {"1", "2", "3", "4", "5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitText(c.text, c.separator), c.fields)
        << '"' << c.text << "\" at \"" << c.separator << '"';
  }
}

TEST(ErrorReportText, AddsAFullStopOnlyAfterCharactersAboveIt) {
  struct Case {
    const char* message;
    const char* shown;
  } const cases[] = {
      {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
      {"List index out of bounds (2)", "List index out of bounds (2)"},
      {"ends in a digit 7", "ends in a digit 7."},
      {"already stopped.", "already stopped."},
      {"ends in a space ", "ends in a space "},
      {"ends in a slash/", "ends in a slash/."},
      {"ends in a comma,", "ends in a comma,"},
      {"ends in a hyphen-", "ends in a hyphen-"},
      {"中文", "中文."},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorReportText(c.message), c.shown) << '"' << c.message << '"';
  }
}

TEST(FormatText, FillsTheFirstPlaceholder) {
  EXPECT_EQ(FormatText(error_texts::kNotValidInteger, "a%db"),
            "'a%db' is not a valid integer value");
  EXPECT_EQ(FormatText(error_texts::kListIndexOutOfBounds, 2), "List index out of bounds (2)");
  EXPECT_EQ(FormatText("no placeholder", "x"), "no placeholder");
  EXPECT_EQ(FormatText(error_texts::kCannotCreateFile, "C:\\a %s\\set.dat", "Access denied"),
            "Cannot create file \"C:\\a %s\\set.dat\". Access denied");
}

TEST(TrimSystemText, DropsTrailingSpaceBreaksAndFullStops) {
  EXPECT_EQ(TrimSystemText("The system cannot find the file specified.\r\n"),
            "The system cannot find the file specified");
  EXPECT_EQ(TrimSystemText("File not found. \n"), "File not found");
  EXPECT_EQ(TrimSystemText("No such file or directory"), "No such file or directory");
  EXPECT_EQ(TrimSystemText("v1.2 ok...\t"), "v1.2 ok");
  EXPECT_EQ(TrimSystemText(" .\r\n"), "");
}

}  // namespace
