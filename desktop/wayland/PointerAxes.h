#pragma once

#include "desktop/DesktopInput.h"

#include <cstdint>
#include <optional>
#include <vector>

// The rectangle that holds every screen, in desktop pixels.
struct DesktopBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 1;
  std::int32_t height = 1;
  friend bool operator==(const DesktopBox&, const DesktopBox&) = default;
};

enum class Axis { X, Y };

struct AxisWrite {
  Axis axis;
  std::int32_t value;
  friend bool operator==(const AxisWrite&, const AxisWrite&) = default;
};

// Desktop points as the values of a virtual absolute pointer whose axes span
// the box, one value per pixel from 0 to width - 1. Compositors scale a value
// v on an axis of n values to v * size / n pixels from the box's origin, so
// with n equal to the size every pixel is reached exactly.
class PointerAxes {
 public:
  explicit PointerAxes(DesktopBox box) : box_(box) {}

  const DesktopBox& Box() const { return box_; }
  // The highest value of each axis, as the device announces it.
  std::int32_t MaxX() const { return box_.width - 1; }
  std::int32_t MaxY() const { return box_.height - 1; }

  // The values to write, in order, for a move to the point, all in one report.
  // Points off the box go to its nearest edge, as the system's own cursor does.
  std::vector<AxisWrite> MoveTo(ScreenPoint point);
  // The report of the last move was not written whole, so the kernel's values
  // are unknown: the next move writes a neighbour before each value.
  void Forget();

 private:
  void Write(std::vector<AxisWrite>& writes, Axis axis, std::int32_t value, std::int32_t max,
             std::optional<std::int32_t>& last) const;

  DesktopBox box_;
  // The kernel keeps each axis's last value and starts it at 0.
  std::optional<std::int32_t> last_x_ = 0;
  std::optional<std::int32_t> last_y_ = 0;
};
