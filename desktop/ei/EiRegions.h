#pragma once

#include "desktop/DesktopInput.h"

#include <optional>
#include <vector>

// One screen of the desktop's pointer, in desktop (logical) pixels.
struct EiRegion {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct EiPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const EiPoint&, const EiPoint&) = default;
};

// Where an absolute move to the point goes. The desktop drops a move outside
// every region of its pointer, so a point off the screens goes to the nearest
// screen's edge instead, as the system's own cursor would stop there. With no
// regions the desktop takes any point as it is.
EiPoint PlaceInRegions(ScreenPoint point, const std::vector<EiRegion>& regions);
