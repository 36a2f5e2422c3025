#pragma once

#include "desktop/DesktopInput.h"
#include "desktop/wayland/PointerAxes.h"

#include <cstdint>
#include <string>
#include <vector>

// One screen: where it lies and how large it is in some space of
// coordinates, and the name the desktop gives it, where known.
struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string name;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The screens twice: as the program sees them (the toolkit's coordinates,
// which the fields show and saved lists keep) and as the desktop lays them out
// (the coordinates its pointers take). The two differ where the desktop lays
// its screens out in physical pixels while the toolkit scales them, where the
// toolkit scales by a factor of its own, or both.
struct ScreenLayout {
  std::vector<ScreenRect> program;
  std::vector<ScreenRect> desktop;

  ScreenLayout() = default;
  ScreenLayout(std::vector<ScreenRect> program_screens, std::vector<ScreenRect> desktop_screens)
      : program(std::move(program_screens)), desktop(std::move(desktop_screens)) {}
  // One screen that the program and the desktop see alike.
  ScreenLayout(DesktopBox box)  // NOLINT: a box is such a layout
      : ScreenLayout({{box.left, box.top, box.width, box.height, {}}},
                     {{box.left, box.top, box.width, box.height, {}}}) {}
  friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

// The desktop point at the same spot of the same screen as the program's
// point: the program's screen that holds it, its counterpart among the
// desktop's (the same name, else the same place, else the same place in the
// list), and the offset scaled by their sizes. A point off every screen goes
// to the nearest screen's edge first, as the system's own cursor stops there.
// Where nothing matches, the point is taken as it is.
ScreenPoint ToDesktop(ScreenPoint point, const std::vector<ScreenRect>& program,
                      const std::vector<ScreenRect>& desktop);

// The point itself where a screen holds it; a point off every screen goes to
// the nearest pixel of the nearest screen, as the system's own cursor stops
// at the edge. Without screens, the point as it is.
ScreenPoint OntoScreens(ScreenPoint point, const std::vector<ScreenRect>& screens);

// The rectangle that holds every screen; a box of one pixel when there is none.
DesktopBox BoxOf(const std::vector<ScreenRect>& screens);

// The regions of a pointer, which come without names, named after the
// desktop's screens that lie at the same places.
std::vector<ScreenRect> NamedAfter(std::vector<ScreenRect> regions,
                                   const std::vector<ScreenRect>& screens);
