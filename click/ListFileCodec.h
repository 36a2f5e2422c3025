#pragma once

#include "desktop/AnsiCodePage.h"

#include <span>
#include <string>
#include <vector>

// The click list file: one entry per line, every line ending in CR LF, in the
// encoding of the last load that opened the file, else the ANSI code page
// without a mark.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct DecodedList {
  TextEncoding encoding = TextEncoding::Ansi;
  std::vector<std::string> entries;
};

// Settles the encoding by the marks (UTF-8, then UTF-16 LE, then UTF-16 BE;
// none: the ANSI code page) and cuts the text into lines: CR LF, a lone CR and
// a lone LF each end a line, a final break makes no extra line, and a NUL ends
// the text. Throws AppError when text after the UTF-8 mark is not UTF-8.
DecodedList DecodeListFile(std::span<const unsigned char> bytes, const AnsiCodePage& ansi);

// The whole list as the file holds it: the encoding's mark, then each entry
// followed by CR LF.
std::vector<unsigned char> EncodeListFile(std::span<const std::string> entries,
                                          TextEncoding encoding, const AnsiCodePage& ansi);
