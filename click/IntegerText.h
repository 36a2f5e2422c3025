#pragma once

#include <cstdint>
#include <string_view>

// Reads integer text as the click list and the period field write it:
// leading spaces, one optional sign, then decimal digits within the 32-bit
// range, or up to eight significant hexadecimal digits after "$", "x", "X",
// "0x" or "0X" taken as a 32-bit pattern (a minus negates the pattern).
// Anything else throws AppError quoting the text.
std::int32_t IntegerText(std::string_view text);
