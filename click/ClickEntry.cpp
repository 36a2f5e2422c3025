#include "click/ClickEntry.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "click/IntegerText.h"
#include "click/SplitText.h"

std::string ActionTagSuffix(ActionTag tag) {
  std::string suffix(kEntrySeparator);
  suffix += ActionTagText(tag);
  return suffix;
}

std::string ComposeEntry(std::string_view x_text, std::string_view y_text,
                         std::string_view tag_suffix) {
  std::string entry;
  entry.reserve(x_text.size() + kEntrySeparator.size() + y_text.size() + tag_suffix.size());
  entry += x_text;
  entry += kEntrySeparator;
  entry += y_text;
  entry += tag_suffix;
  return entry;
}

ClickFields::ClickFields(std::string_view entry) : fields_(SplitText(entry, kEntrySeparator)) {}

const std::string& ClickFields::Field(std::size_t index) const {
  if (index >= fields_.size()) {
    throw AppError(FormatText(error_texts::kListIndexOutOfBounds, static_cast<long long>(index)));
  }
  return fields_[index];
}

std::int32_t ClickFields::Y() const {
  return IntegerText(Field(1));
}

std::int32_t ClickFields::X() const {
  return IntegerText(Field(0));
}

std::optional<ActionTag> ClickFields::Tag() const {
  return ActionTagFromText(Field(2));
}
