#include "click/ListFileCodec.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "base/Utf.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

std::string_view MarkOf(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return kUtf8Mark;
    case TextEncoding::Utf16LE:
      return kUtf16LEMark;
    case TextEncoding::Utf16BE:
      return kUtf16BEMark;
    case TextEncoding::Ansi:
      break;
  }
  return {};
}

// The text of a body that is not UTF-8: UTF-8 is split where it lies.
std::string DecodeText(std::string_view body, TextEncoding encoding, const AnsiCodePage& ansi) {
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    return Utf16ToUtf8(body, encoding == TextEncoding::Utf16BE);
  }
  return ansi.ToUtf8(body);
}

std::vector<std::string> SplitLines(std::string_view text) {
  // A NUL ends the text, in the middle of its line.
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    // CR LF is one break; LF CR is two.
    const std::size_t width = (text[end] == '\r' && text.substr(end + 1).starts_with('\n')) ? 2 : 1;
    text.remove_prefix(end + width);
  }
  return lines;
}

}  // namespace

DecodedList DecodeListFile(std::span<const unsigned char> bytes, const AnsiCodePage& ansi) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  DecodedList decoded;
  for (const auto encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    if (all.starts_with(MarkOf(encoding))) {
      decoded.encoding = encoding;
      break;
    }
  }
  const auto body = all.substr(MarkOf(decoded.encoding).size());
  if (decoded.encoding == TextEncoding::Utf8) {
    if (!IsValidUtf8(body)) {
      throw AppError(std::string(error_texts::kNoMapping));
    }
    decoded.entries = SplitLines(body);
  } else {
    decoded.entries = SplitLines(DecodeText(body, decoded.encoding, ansi));
  }
  return decoded;
}

std::vector<unsigned char> EncodeListFile(std::span<const std::string> entries,
                                          TextEncoding encoding, const AnsiCodePage& ansi) {
  std::string text;
  for (const auto& entry : entries) {
    text += entry;
    text += "\r\n";
  }
  std::string body;
  switch (encoding) {
    case TextEncoding::Ansi:
      body = ansi.FromUtf8(text);
      break;
    case TextEncoding::Utf8:
      body = std::move(text);
      break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      body = Utf8ToUtf16(text, encoding == TextEncoding::Utf16BE);
      break;
  }
  body.insert(0, MarkOf(encoding));
  const auto* first = reinterpret_cast<const unsigned char*>(body.data());
  return std::vector<unsigned char>(first, first + body.size());
}
