#include "desktop/ei/EiRegions.h"

#include <algorithm>
#include <limits>

namespace {

// The last whole pixel of a region, which holds [x, x + width).
EiPoint Clamp(EiPoint point, const EiRegion& region) {
  return {std::clamp(point.x, region.x, region.x + std::max(region.width - 1, 0.0)),
          std::clamp(point.y, region.y, region.y + std::max(region.height - 1, 0.0))};
}

double SquaredDistance(EiPoint a, EiPoint b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

EiPoint PlaceInRegions(ScreenPoint point, const std::vector<EiRegion>& regions) {
  const EiPoint wanted{static_cast<double>(point.x), static_cast<double>(point.y)};
  EiPoint best = wanted;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const EiRegion& region : regions) {
    const EiPoint placed = Clamp(wanted, region);
    const double distance = SquaredDistance(wanted, placed);
    if (distance < best_distance) {
      best = placed;
      best_distance = distance;
    }
  }
  return best;
}
