#include "desktop/wayland/PointerAxes.h"

#include <algorithm>

std::vector<AxisWrite> PointerAxes::MoveTo(ScreenPoint point) {
  std::vector<AxisWrite> writes;
  const std::int64_t x = std::int64_t{point.x} - box_.left;
  const std::int64_t y = std::int64_t{point.y} - box_.top;
  Write(writes, Axis::X, static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, MaxX())), MaxX(),
        last_x_);
  Write(writes, Axis::Y, static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, MaxY())), MaxY(),
        last_y_);
  return writes;
}

void PointerAxes::Forget() {
  last_x_.reset();
  last_y_.reset();
}

void PointerAxes::Write(std::vector<AxisWrite>& writes, Axis axis, std::int32_t value,
                        std::int32_t max, std::optional<std::int32_t>& last) const {
  // The kernel drops a value equal to the axis's last one, and the compositor
  // would then leave the cursor wherever the real mouse took it since. A
  // neighbour written first in the same report makes the value new again; the
  // compositor acts only on the last value of a report, so the cursor never
  // shows at the neighbour. When the last value is unknown the neighbour goes
  // first anyway: whatever the kernel holds, the value then differs from it.
  if ((!last || value == *last) && max > 0) {
    writes.push_back({axis, value < max ? value + 1 : value - 1});
  }
  writes.push_back({axis, value});
  last = value;
}
