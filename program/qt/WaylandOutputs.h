#pragma once

#include "desktop/wayland/ScreenMap.h"
#include "program/qt/WaylandQueue.h"

#include <functional>
#include <memory>
#include <vector>

// The screens as the compositor lays them out: each output's place and size
// in the space its pointers move in (xdg-output's logical geometry). That is
// logical pixels on most desktops, but physical ones on GNOME without
// fractional scaling, where the toolkit still shows each screen divided by
// its scale; the toolkit's own scale factor divides its coordinates further.
// Read on the program's own connection with objects of ours on a queue of ours
// (WaylandQueue), taken on every pass of the loop and when the screens are
// asked for: a change is followed even where the toolkit reports it late, or
// not at all.
class WaylandOutputs {
 public:
  // `changed` is told each time the compositor has said all about an output,
  // or taken one away, from within Screens() or a pass of the loop. Without a
  // display no screen is known.
  WaylandOutputs(wl_display* display, std::function<void()> changed);
  ~WaylandOutputs();
  WaylandOutputs(const WaylandOutputs&) = delete;
  WaylandOutputs& operator=(const WaylandOutputs&) = delete;

  // Every output the compositor has described whole, in the order it named
  // them.
  std::vector<ScreenRect> Screens();

 private:
  struct Objects;
  friend struct Objects;

  void Taken();

  std::function<void()> changed_;
  bool news_ = false;
  // The outputs go before the queue they are on.
  WaylandQueue queue_;
  std::unique_ptr<Objects> objects_;
};
