#include "Latin1CodePage.h"
#include "base/AppError.h"
#include "click/ListFileCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

std::vector<unsigned char> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

const char* Name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ansi:
      return "ANSI";
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16LE:
      return "UTF-16 LE";
    case TextEncoding::Utf16BE:
      return "UTF-16 BE";
  }
  return "?";
}

const Latin1CodePage kAnsi;

TEST(ListFileCodec, ReadsEachEncodingAndLineBreak) {
  using std::string_literals::operator""s;
  struct Case {
    const char* why;
    std::string bytes;
    TextEncoding encoding;
    Entries entries;
  } const cases[] = {
      {"CR LF",
       "1|2|leftclick\r\n3|4|movemouse\r\n",
       TextEncoding::Ansi,
       {"1|2|leftclick", "3|4|movemouse"}},
      {"lone LF", "a\nb\n", TextEncoding::Ansi, {"a", "b"}},
      {"lone CR", "a\rb\r", TextEncoding::Ansi, {"a", "b"}},
      {"LF CR is two breaks", "a\n\rb", TextEncoding::Ansi, {"a", "", "b"}},
      {"empty lines are entries", "a\r\n\r\n\r\nb\r\n", TextEncoding::Ansi, {"a", "", "", "b"}},
      {"no final break", "a\r\nb", TextEncoding::Ansi, {"a", "b"}},
      {"a final break makes no entry", "a\r\n", TextEncoding::Ansi, {"a"}},
      {"a lone break is one empty entry", "\r\n", TextEncoding::Ansi, {""}},
      {"empty file", "", TextEncoding::Ansi, {}},
      {"NUL in the second line",
       "first\r\nsec\0ond\r\nthird\r\n"s,
       TextEncoding::Ansi,
       {"first", "sec"}},
      {"NUL first", "\0abc"s, TextEncoding::Ansi, {}},
      {"ANSI bytes read in the code page", "caf\xE9|1\r\n", TextEncoding::Ansi, {"café|1"}},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9|\xE4\xB8\xAD\r\n",
       TextEncoding::Utf8,
       {"café|中"}},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8, {}},
      {"UTF-16 LE mark",
       "\xFF\xFE"
       "a\0|\0\x2D\x4E\r\0\n\0b\0"s,
       TextEncoding::Utf16LE,
       {"a|中", "b"}},
      {"UTF-16 LE mark alone", "\xFF\xFE", TextEncoding::Utf16LE, {}},
      {"UTF-16 BE mark", "\xFE\xFF\0a\0\r\0\n\0b"s, TextEncoding::Utf16BE, {"a", "b"}},
      {"UTF-16 NUL ends the text",
       "\xFF\xFE"
       "a\0\0\0b\0"s,
       TextEncoding::Utf16LE,
       {"a"}},
      {"UTF-16 pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, TextEncoding::Utf16LE, {"\xF0\x9F\x98\x80"}},
      {"UTF-16 lone surrogate",
       "\xFF\xFE\x3D\xD8"
       "a\0"s,
       TextEncoding::Utf16LE,
       {"\xEF\xBF\xBD"
        "a"}},
      {"UTF-16 odd last byte",
       "\xFF\xFE"
       "a\0b"s,
       TextEncoding::Utf16LE,
       {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const auto decoded = DecodeListFile(Bytes(c.bytes), kAnsi);
    EXPECT_EQ(Name(decoded.encoding), std::string(Name(c.encoding)));
    EXPECT_EQ(decoded.entries, c.entries);
  }
}

TEST(ListFileCodec, TextAfterTheUtf8MarkMustBeUtf8) {
  for (const char* bytes : {"\xEF\xBB\xBF"
                            "a\xFF\r\n",
                            "\xEF\xBB\xBF\xC0\xAF", "\xEF\xBB\xBF\xED\xA0\x80",
                            "\xEF\xBB\xBF"
                            "ok\r\n\xE4\xB8"}) {
    try {
      DecodeListFile(Bytes(bytes), kAnsi);
      ADD_FAILURE() << "decoded";
    } catch (const AppError& e) {
      EXPECT_STREQ(
          e.what(),
          "No mapping for the Unicode character exists in the target multi-byte code page");
    }
  }
}

TEST(ListFileCodec, WritesEachEncodingWithItsMark) {
  using std::string_literals::operator""s;
  const Entries list{"1|2|leftclick", "", "café"};
  struct Case {
    TextEncoding encoding;
    Entries entries;
    std::string bytes;
  } const cases[] = {
      {TextEncoding::Ansi, list, "1|2|leftclick\r\n\r\ncaf\xE9\r\n"},
      {TextEncoding::Ansi, {"中|x"}, "?|x\r\n"},
      {TextEncoding::Ansi, {}, ""},
      {TextEncoding::Utf8, list,
       "\xEF\xBB\xBF"
       "1|2|leftclick\r\n\r\ncaf\xC3\xA9\r\n"},
      {TextEncoding::Utf8, {}, "\xEF\xBB\xBF"},
      {TextEncoding::Utf16LE,
       {"a", "中"},
       "\xFF\xFE"
       "a\0\r\0\n\0\x2D\x4E\r\0\n\0"s},
      {TextEncoding::Utf16LE, {}, "\xFF\xFE"},
      {TextEncoding::Utf16BE, {"a"}, "\xFE\xFF\0a\0\r\0\n"s},
      {TextEncoding::Utf16BE, {}, "\xFE\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeListFile(c.entries, c.encoding, kAnsi), Bytes(c.bytes)) << Name(c.encoding);
  }
}

TEST(ListFileCodec, ARoundTripKeepsEveryEntryInOrder) {
  const Entries list{"", "1|2|leftclick", "", "", "-5|$1F|rightclick|extra", " 7|8|", "中文|x", ""};
  for (const auto encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    const auto decoded = DecodeListFile(EncodeListFile(list, encoding, kAnsi), kAnsi);
    EXPECT_EQ(decoded.encoding, encoding) << Name(encoding);
    EXPECT_EQ(decoded.entries, list) << Name(encoding);
  }
  const Entries ansi_list{"", "1|2|leftclick", "", "café", ""};
  EXPECT_EQ(DecodeListFile(EncodeListFile(ansi_list, TextEncoding::Ansi, kAnsi), kAnsi).entries,
            ansi_list);
}

}  // namespace
