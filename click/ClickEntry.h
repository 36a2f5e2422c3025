#pragma once

#include "click/ActionTag.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of the click list: "X|Y|tag". Entries are kept as text and only
// read when the runner reaches them.
inline constexpr std::string_view kEntrySeparator = "|";

// The suffix the capture page appends for a tag, separator included ("|leftclick").
std::string ActionTagSuffix(ActionTag tag);

// X text, "|", Y text, then the suffix, all verbatim; an empty suffix is allowed.
std::string ComposeEntry(std::string_view x_text, std::string_view y_text,
                         std::string_view tag_suffix);

// An entry cut into its fields, read one field at a time in the runner's order.
class ClickFields {
 public:
  explicit ClickFields(std::string_view entry);

  // Y is read before X, so a fully bad entry is reported by its Y text.
  std::int32_t Y() const;
  std::int32_t X() const;
  // Absent when field 2 holds no known tag; throws when there is no field 2.
  std::optional<ActionTag> Tag() const;

 private:
  const std::string& Field(std::size_t index) const;

  std::vector<std::string> fields_;
};
