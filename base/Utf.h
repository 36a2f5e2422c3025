#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 and UTF-16 for the list file, independent of any system.

// True when every byte is below 0x80: such text reads the same in UTF-8 and in
// every ANSI code page.
bool IsAscii(std::string_view bytes);

// Strict UTF-8 check: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// UTF-16 code units, in the given byte order, to UTF-8. A lone surrogate
// becomes U+FFFD; an odd last byte is ignored.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian);

// UTF-8 to UTF-16 code units in the given byte order; bytes that are not
// UTF-8 become U+FFFD.
std::string Utf8ToUtf16(std::string_view text, bool big_endian);
