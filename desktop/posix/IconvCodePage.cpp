#include "desktop/posix/IconvCodePage.h"

#include "base/Utf.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <memory>

namespace {

struct IconvCloser {
  void operator()(iconv_t* handle) const {
    iconv_close(*handle);
    delete handle;
  }
};
using UniqueIconv = std::unique_ptr<iconv_t, IconvCloser>;

UniqueIconv Open(const std::string& to, const std::string& from) {
  const iconv_t handle = iconv_open(to.c_str(), from.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) {
    return nullptr;
  }
  return UniqueIconv(new iconv_t(handle));
}

// Converts all of the input; where a sequence cannot be converted, writes the
// replacement and skips the rest of that character.
std::string Convert(const UniqueIconv& converter, std::string_view input,
                    std::string_view replacement, bool input_is_utf8) {
  std::string out;
  if (!converter) {
    return std::string(input);
  }
  out.reserve(input.size() * 2);
  char buffer[4096];
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t result = iconv(*converter, &in, &in_left, &to, &to_left);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) {
      continue;
    }
    // EILSEQ or EINVAL: one character that does not convert.
    out += replacement;
    std::size_t skip = 1;
    if (input_is_utf8) {
      while (skip < in_left && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
        ++skip;
      }
    }
    in += skip;
    in_left -= skip;
    iconv(*converter, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::string IconvCodePage::LocaleCharset() {
  // The program's own locale stays "C"; only the character set is asked for.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string keep = previous != nullptr ? previous : "C";
  std::setlocale(LC_CTYPE, "");
  std::string charset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, keep.c_str());
  return charset;
}

IconvCodePage::IconvCodePage(std::string charset)
    : charset_(std::move(charset)), utf8_(charset_ == "UTF-8" || charset_ == "utf8") {}

std::string IconvCodePage::ToUtf8(std::string_view bytes) const {
  // Every ANSI code page agrees with ASCII, and most lists are nothing else.
  if (IsAscii(bytes)) {
    return std::string(bytes);
  }
  if (utf8_) {
    // Not UTF-8 after all: the bytes that do not read become U+FFFD.
    return IsValidUtf8(bytes) ? std::string(bytes) : Utf16ToUtf8(Utf8ToUtf16(bytes, false), false);
  }
  return Convert(Open("UTF-8", charset_), bytes, "\xEF\xBF\xBD", false);
}

std::string IconvCodePage::FromUtf8(std::string_view text) const {
  if (utf8_ || IsAscii(text)) {
    return std::string(text);
  }
  return Convert(Open(charset_, "UTF-8"), text, "?", true);
}
