#include "base/AppError.h"
#include "click/IntegerText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Reads {
  const char* text;
  std::int32_t value;
  const char* why;
};

TEST(IntegerText, ReadsEverySpellingItAccepts) {
  const Reads cases[] = {
      {"0", 0, "zero"},
      {"12", 12, "decimal"},
      {" 12", 12, "spaces before the number"},
      {"   -12", -12, "spaces before the sign"},
      {"+7", 7, "plus sign"},
      {"-0", 0, "negative zero"},
      {"000000000000000042", 42, "leading zeros are free in decimal"},
      {"2147483647", 2147483647, "top of the decimal range"},
      {"-2147483648", INT32_MIN, "bottom of the decimal range"},
      {"$1F", 31, "dollar prefix"},
      {"x1f", 31, "x prefix, lower-case digits"},
      {"X1F", 31, "X prefix"},
      {"0x1F", 31, "0x prefix"},
      {"0X1f", 31, "0X prefix"},
      {"$FFFFFFFF", -1, "eight F digits are the pattern of -1"},
      {"$7FFFFFFF", 2147483647, "largest positive pattern"},
      {"$80000000", INT32_MIN, "sign bit alone"},
      {"-$FFFFFFFF", 1, "minus negates the pattern"},
      {"-$1F", -31, "minus before the prefix"},
      {"+$10", 16, "plus before the prefix"},
      {"-$80000000", INT32_MIN, "negating the sign bit wraps"},
      {"$00000000000FFFFFFFF", -1, "leading zeros do not count toward eight digits"},
      {"0x0", 0, "a single hex zero"},
      {" $a", 10, "space before a hex number"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntegerText(c.text), c.value) << c.why << ": \"" << c.text << '"';
  }
}

struct Rejects {
  std::string text;
  const char* why;
};

TEST(IntegerText, RejectsEverythingElseQuotingTheTextWhole) {
  const Rejects cases[] = {
      {"", "empty text"},
      {" ", "spaces only"},
      {"12 ", "trailing space"},
      {"\t12", "tab before the number"},
      {"\n12", "line break before the number"},
      {"+-1", "two signs"},
      {"--1", "two minus signs"},
      {"- 1", "space between sign and digits"},
      {"-", "sign alone"},
      {"0x", "prefix without digits"},
      {"$", "dollar alone"},
      {"-$", "signed prefix without digits"},
      {"$-1", "sign after the prefix"},
      {"$ 1", "space after the prefix"},
      {"$1FFFFFFFF", "nine significant hex digits"},
      {"2147483648", "one past the top of the decimal range"},
      {"-2147483649", "one past the bottom of the decimal range"},
      {"99999999999999999999", "far out of range"},
      {"1F", "hex digits without a prefix"},
      {"12a", "letter after the digits"},
      {"1.5", "decimal point"},
      {"1,000", "digit grouping"},
      {"0x1G", "no hex digit"},
      {"00x1", "prefix after a zero"},
      {"$$1", "two prefixes"},
      {"\xef\xbc\x91", "full-width digit"},
      {"abc", "word"},
  };
  for (const auto& c : cases) {
    try {
      IntegerText(c.text);
      ADD_FAILURE() << c.why << ": accepted";
    } catch (const AppError& e) {
      EXPECT_EQ(e.what(), "'" + c.text + "' is not a valid integer value") << c.why;
    }
  }
}

}  // namespace
