#include "desktop/wayland/PointerAxes.h"

#include "desktop/wayland/ScreenMap.h"

std::vector<AxisWrite> PointerAxes::MoveTo(ScreenPoint point) {
  const ScreenPoint on = OntoScreens(point, {{box_.left, box_.top, box_.width, box_.height, {}}});
  std::vector<AxisWrite> writes;
  Write(writes, Axis::X, on.x - box_.left, MaxX(), last_x_);
  Write(writes, Axis::Y, on.y - box_.top, MaxY(), last_y_);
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
