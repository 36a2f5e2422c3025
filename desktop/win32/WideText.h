#pragma once

#include <string>
#include <string_view>

// Text is UTF-8 everywhere inside the program; these two are the only place it
// becomes UTF-16 and back, at the Win32 boundary.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
