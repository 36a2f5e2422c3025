#include "click/IntegerText.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"

#include <optional>

namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned value = 0;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (base == 16 && c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else if (base == 16 && c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else {
    return std::nullopt;
  }
  return value;
}

// Returns the number of characters the hex prefix takes, 0 when there is none.
std::size_t HexPrefixLength(std::string_view rest) {
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    return 1;
  }
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    return 2;
  }
  return 0;
}

// The magnitude of a digit run, or nothing when it is empty, holds a stray
// character, or exceeds the limit.
std::optional<std::uint64_t> Magnitude(std::string_view digits, unsigned base,
                                       std::uint64_t limit) {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = DigitValue(c, base);
    if (!digit) {
      return std::nullopt;
    }
    value = value * base + *digit;
    if (value > limit) {
      return std::nullopt;
    }
  }
  return value;
}

std::optional<std::int32_t> Read(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(first);
  const bool negative = rest.starts_with('-');
  if (negative || rest.starts_with('+')) {
    rest.remove_prefix(1);
  }
  if (const auto prefix = HexPrefixLength(rest); prefix != 0) {
    const auto pattern = Magnitude(rest.substr(prefix), 16, 0xFFFFFFFFu);
    if (!pattern) {
      return std::nullopt;
    }
    // Unsigned arithmetic wraps, which is what negating a 32-bit pattern means.
    const auto bits = static_cast<std::uint32_t>(*pattern);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  const auto magnitude = Magnitude(rest, 10, limit);
  if (!magnitude) {
    return std::nullopt;
  }
  const auto value = static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::int32_t IntegerText(std::string_view text) {
  if (const auto value = Read(text)) {
    return *value;
  }
  throw AppError(FormatText(error_texts::kNotValidInteger, text));
}
