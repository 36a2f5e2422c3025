#include "ui/SkyStyle.h"

#include "base/AppError.h"
#include "base/ErrorTexts.h"
#include "click/SplitText.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace {

// A style is a few hundred bytes; anything far larger is not ours.
constexpr std::size_t kMaxInflated = 64 * 1024;

std::optional<std::string> Inflate(std::span<const unsigned char> stream) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    return std::nullopt;
  }
  std::string out(kMaxInflated, '\0');
  z.next_in = const_cast<unsigned char*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<unsigned char*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const auto produced = out.size() - z.avail_out;
  inflateEnd(&z);
  if (result != Z_STREAM_END) {
    return std::nullopt;
  }
  out.resize(produced);
  return out;
}

std::optional<std::uint32_t> Colour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : text.substr(1)) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

std::optional<StylePalette> Parse(std::string_view text) {
  StylePalette palette;
  const std::array<std::pair<std::string_view, std::uint32_t*>, 11> slots{{
      {"window", &palette.window},
      {"control", &palette.control},
      {"text", &palette.text},
      {"selection", &palette.selection},
      {"selection_text", &palette.selection_text},
      {"tab", &palette.tab},
      {"tab_text", &palette.tab_text},
      {"status", &palette.status},
      {"status_text", &palette.status_text},
      {"frame_shadow", &palette.frame_shadow},
      {"frame_light", &palette.frame_light},
  }};
  std::size_t found = 0;
  for (const auto& line : SplitText(text, "\n")) {
    if (line.empty()) {
      continue;
    }
    const auto fields = SplitText(line, "=");
    if (fields.size() != 2) {
      return std::nullopt;
    }
    const auto colour = Colour(fields[1]);
    if (!colour) {
      return std::nullopt;
    }
    for (auto& [name, slot] : slots) {
      if (name == fields[0]) {
        *slot = *colour;
        ++found;
      }
    }
  }
  if (found != slots.size()) {
    return std::nullopt;
  }
  return palette;
}

}  // namespace

StylePalette DecodeStyle(std::string_view style_name, std::span<const unsigned char> stored) {
  const std::string_view head(reinterpret_cast<const char*>(stored.data()),
                              std::min(stored.size(), kStyleSignature.size()));
  if (head == kStyleSignature) {
    if (const auto text = Inflate(stored.subspan(kStyleSignature.size()))) {
      if (const auto palette = Parse(*text)) {
        return *palette;
      }
    }
  }
  throw AppError(FormatText(kStyleDamaged, style_name));
}
