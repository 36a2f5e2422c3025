#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Colours as 0xRRGGBB.
struct StylePalette {
  std::uint32_t window = 0;
  std::uint32_t control = 0;
  std::uint32_t text = 0;
  std::uint32_t selection = 0;
  std::uint32_t selection_text = 0;
  std::uint32_t tab = 0;
  std::uint32_t tab_text = 0;
  std::uint32_t status = 0;
  std::uint32_t status_text = 0;
  // The etched frame of a group box: a dark line with a light one inside it.
  std::uint32_t frame_shadow = 0;
  std::uint32_t frame_light = 0;
  friend bool operator==(const StylePalette&, const StylePalette&) = default;
};

// A stored style is this signature followed by one zlib stream holding lines
// of "name=#RRGGBB".
inline constexpr std::string_view kStyleSignature = "VCL_STYLE 2.0";
inline constexpr std::string_view kStyleDamaged = "Style '%s' is damaged";

// Throws AppError kStyleDamaged (with the style's name) when the signature,
// the stream or a colour line is wrong.
StylePalette DecodeStyle(std::string_view style_name, std::span<const unsigned char> stored);
