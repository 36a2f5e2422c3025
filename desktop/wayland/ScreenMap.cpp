#include "desktop/wayland/ScreenMap.h"

#include <algorithm>
#include <limits>

namespace {

std::int64_t Clamp(std::int64_t value, std::int32_t start, std::int32_t size) {
  return std::clamp<std::int64_t>(value, start, std::int64_t{start} + std::max(size, 1) - 1);
}

// How far the point is from the screen, squared; 0 on it.
std::int64_t Distance(ScreenPoint point, const ScreenRect& screen) {
  const std::int64_t dx = point.x - Clamp(point.x, screen.x, screen.width);
  const std::int64_t dy = point.y - Clamp(point.y, screen.y, screen.height);
  return dx * dx + dy * dy;
}

// A point off every screen goes to the nearest pixel of the nearest screen.
struct Placement {
  const ScreenRect* screen = nullptr;
  ScreenPoint point;
};

Placement Place(ScreenPoint point, const std::vector<ScreenRect>& screens) {
  const ScreenRect* nearest = nullptr;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const ScreenRect& screen : screens) {
    if (const std::int64_t distance = Distance(point, screen); distance < best) {
      nearest = &screen;
      best = distance;
    }
  }
  if (nearest == nullptr) {
    return {nullptr, point};
  }
  return {nearest,
          {static_cast<std::int32_t>(Clamp(point.x, nearest->x, nearest->width)),
           static_cast<std::int32_t>(Clamp(point.y, nearest->y, nearest->height))}};
}

const ScreenRect* Counterpart(std::size_t index, const std::vector<ScreenRect>& program,
                              const std::vector<ScreenRect>& desktop) {
  const ScreenRect& screen = program[index];
  if (!screen.name.empty()) {
    for (const ScreenRect& other : desktop) {
      if (other.name == screen.name) {
        return &other;
      }
    }
  }
  for (const ScreenRect& other : desktop) {
    if (other.x == screen.x && other.y == screen.y) {
      return &other;
    }
  }
  return index < desktop.size() ? &desktop[index] : nullptr;
}

// The offset on one axis, scaled from one screen's size to the other's. Each
// of the program's pixels goes to the first desktop pixel that starts within
// it, rounding up: rounded down, a click at 1.25 or 1.5 would land on the
// pixel before, which the desktop shows the program as its left neighbour.
std::int32_t Scale(std::int32_t value, std::int32_t from_start, std::int32_t from_size,
                   std::int32_t to_start, std::int32_t to_size) {
  const std::int64_t from = std::max(from_size, 1);
  const std::int64_t to = std::max(to_size, 1);
  const std::int64_t offset = std::int64_t{value} - from_start;
  return static_cast<std::int32_t>(to_start + std::min((offset * to + from - 1) / from, to - 1));
}

}  // namespace

ScreenPoint OntoScreens(ScreenPoint point, const std::vector<ScreenRect>& screens) {
  return Place(point, screens).point;
}

ScreenPoint ToDesktop(ScreenPoint point, const std::vector<ScreenRect>& program,
                      const std::vector<ScreenRect>& desktop) {
  const auto [from, on] = Place(point, program);
  if (from == nullptr) {
    return point;
  }

  const ScreenRect* to =
      Counterpart(static_cast<std::size_t>(from - program.data()), program, desktop);
  if (to == nullptr) {
    return point;
  }
  return {Scale(on.x, from->x, from->width, to->x, to->width),
          Scale(on.y, from->y, from->height, to->y, to->height)};
}

DesktopBox BoxOf(const std::vector<ScreenRect>& screens) {
  if (screens.empty()) {
    return {};
  }
  std::int64_t left = std::numeric_limits<std::int64_t>::max();
  std::int64_t top = left;
  std::int64_t right = std::numeric_limits<std::int64_t>::min();
  std::int64_t bottom = right;
  for (const ScreenRect& screen : screens) {
    left = std::min<std::int64_t>(left, screen.x);
    top = std::min<std::int64_t>(top, screen.y);
    right = std::max<std::int64_t>(right, std::int64_t{screen.x} + std::max(screen.width, 1));
    bottom = std::max<std::int64_t>(bottom, std::int64_t{screen.y} + std::max(screen.height, 1));
  }
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
          static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

std::vector<ScreenRect> NamedAfter(std::vector<ScreenRect> regions,
                                   const std::vector<ScreenRect>& screens) {
  for (ScreenRect& region : regions) {
    for (const ScreenRect& screen : screens) {
      if (region.name.empty() && screen.x == region.x && screen.y == region.y) {
        region.name = screen.name;
      }
    }
  }
  return regions;
}
