// Reads arbitrary text as a click list entry the way the runner does, and holds
// the integer reader to a second, deliberately plain reading of the same rule.

#include "base/AppError.h"
#include "click/ClickEntry.h"
#include "click/IntegerText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "FuzzEntry: %s for \"%s\"\n", what, std::string(text).c_str());
  __builtin_trap();
}

bool IsDigitOf(char c, bool hex) {
  const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
  return digits.find(c) != std::string_view::npos;
}

unsigned DigitValue(char c) {
  if (c >= 'a') {
    return static_cast<unsigned>(c - 'a' + 10);
  }
  if (c >= 'A') {
    return static_cast<unsigned>(c - 'A' + 10);
  }
  return static_cast<unsigned>(c - '0');
}

// Works on the digit text itself (strip zeros, count, compare as strings) rather
// than on an accumulating value, so an overflow slip in one is unlikely to be
// repeated in the other.
std::optional<std::int32_t> ReferenceInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  std::string_view digits = text.substr(at);
  bool hex = false;
  // "0x" before the one-character prefixes: a decimal "0" can never be followed
  // by 'x' anyway, so the order cannot turn a valid number invalid.
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (digits.starts_with(prefix)) {
      digits.remove_prefix(prefix.size());
      hex = true;
      break;
    }
  }
  if (digits.empty()) {
    return std::nullopt;
  }
  for (const char c : digits) {
    if (!IsDigitOf(c, hex)) {
      return std::nullopt;
    }
  }
  const auto significant_at = digits.find_first_not_of('0');
  const std::string_view significant =
      significant_at == std::string_view::npos ? std::string_view() : digits.substr(significant_at);

  if (hex) {
    if (significant.size() > 8) {
      return std::nullopt;
    }
    std::uint32_t pattern = 0;
    for (const char c : significant) {
      pattern = (pattern << 4) | DigitValue(c);
    }
    if (negative) {
      pattern = ~pattern + 1u;
    }
    return static_cast<std::int32_t>(pattern);
  }

  // Same length, so comparing as text compares as numbers.
  const std::string_view limit = negative ? "2147483648" : "2147483647";
  if (significant.size() > limit.size() ||
      (significant.size() == limit.size() && significant > limit)) {
    return std::nullopt;
  }
  std::int64_t magnitude = 0;
  for (const char c : significant) {
    magnitude = magnitude * 10 + DigitValue(c);
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// IntegerText against the reference: same value, or both reject with the text
// quoted whole.
template <typename ReadFn>
void CheckInteger(std::string_view text, ReadFn read) {
  const auto expected = ReferenceInteger(text);
  try {
    const std::int32_t value = read();
    if (!expected) {
      Fail("accepted what the reference rejects", text);
    }
    if (value != *expected) {
      Fail("read a different value from the reference", text);
    }
  } catch (const AppError& error) {
    if (expected) {
      Fail("rejected what the reference accepts", text);
    }
    const std::string quoted = "'" + std::string(text) + "' is not a valid integer value";
    // what() is a C string, so a NUL in the text ends the message there; no
    // loaded entry holds one, as a NUL ends the list file.
    if (error.what() != quoted.substr(0, quoted.find('\0'))) {
      Fail("unexpected error text", text);
    }
  }
}

std::vector<std::string_view> ReferenceFields(std::string_view entry) {
  std::vector<std::string_view> fields;
  if (entry.empty()) {
    return fields;
  }
  std::size_t start = 0;
  for (std::size_t at = 0; at < entry.size(); ++at) {
    if (entry[at] == '|') {
      fields.push_back(entry.substr(start, at - start));
      start = at + 1;
    }
  }
  fields.push_back(entry.substr(start));
  return fields;
}

template <typename ReadFn>
void CheckMissingField(std::string_view entry, std::size_t index, ReadFn read) {
  const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
  try {
    read();
  } catch (const AppError& error) {
    if (error.what() == expected) {
      return;
    }
    Fail("wrong text for a missing field", entry);
  }
  Fail("read a field the entry does not have", entry);
}

void CheckEntry(std::string_view entry) {
  const ClickFields fields(entry);
  const auto expected = ReferenceFields(entry);
  // The runner gives up on an entry at its first error; here every field is
  // read regardless, so one input exercises all three.
  if (expected.size() > 1) {
    CheckInteger(expected[1], [&] { return fields.Y(); });
  } else {
    CheckMissingField(entry, 1, [&] { fields.Y(); });
  }
  if (!expected.empty()) {
    CheckInteger(expected[0], [&] { return fields.X(); });
  } else {
    CheckMissingField(entry, 0, [&] { fields.X(); });
  }
  if (expected.size() > 2) {
    const auto tag = fields.Tag();
    if (tag && ActionTagText(*tag) != expected[2]) {
      Fail("tag does not spell its field", entry);
    }
    for (const auto known : {ActionTag::LeftClick, ActionTag::LeftClick2, ActionTag::RightClick,
                             ActionTag::MoveMouse}) {
      if (!tag && ActionTagText(known) == expected[2]) {
        Fail("known tag not recognised", entry);
      }
    }
  } else {
    CheckMissingField(entry, 2, [&] { fields.Tag(); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckEntry(text);
  // The whole input as one number too, so the reader is explored without
  // having to find a '|' first.
  CheckInteger(text, [&] { return IntegerText(text); });
  return 0;
}
